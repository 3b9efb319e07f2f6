#pragma once
// One visitor interface per device class: an operation derives from the
// visitor of every class it runs on, and a device hands itself, typed, to the
// visitor of its own class (DispatchVisit).

#include "core/OperationReturn.h"

namespace Schema {

class ArrayController;
class FailedArrayController;
class HostBusAdapter;
class ExternalArrayController;
class Array;
class LogicalDrive;
class ParityGroup;
class MirrorGroup;
class RemoteVolume;
class PhysicalDrive;
class NonVelarArrayPhysicalDrive;
class TapeDrive;
class StorageEnclosure;
class DriveCage;
class Expander;
class SEP;
class Sensor;
class Port;
class Phy;
class StorageVolume;
class DiskExtent;

#define DRX_SCHEMA_VISITOR(X)                                  \
    class Visitor##X {                                         \
    public:                                                    \
        virtual ~Visitor##X() = default;                       \
        virtual Core::OperationReturn visit(X& device) = 0;    \
    };

DRX_SCHEMA_VISITOR(ArrayController)
DRX_SCHEMA_VISITOR(FailedArrayController)
DRX_SCHEMA_VISITOR(HostBusAdapter)
DRX_SCHEMA_VISITOR(ExternalArrayController)
DRX_SCHEMA_VISITOR(Array)
DRX_SCHEMA_VISITOR(LogicalDrive)
DRX_SCHEMA_VISITOR(ParityGroup)
DRX_SCHEMA_VISITOR(MirrorGroup)
DRX_SCHEMA_VISITOR(RemoteVolume)
DRX_SCHEMA_VISITOR(PhysicalDrive)
DRX_SCHEMA_VISITOR(NonVelarArrayPhysicalDrive)
DRX_SCHEMA_VISITOR(TapeDrive)
DRX_SCHEMA_VISITOR(StorageEnclosure)
DRX_SCHEMA_VISITOR(DriveCage)
DRX_SCHEMA_VISITOR(Expander)
DRX_SCHEMA_VISITOR(SEP)
DRX_SCHEMA_VISITOR(Sensor)
DRX_SCHEMA_VISITOR(Port)
DRX_SCHEMA_VISITOR(Phy)
DRX_SCHEMA_VISITOR(StorageVolume)
DRX_SCHEMA_VISITOR(DiskExtent)

#undef DRX_SCHEMA_VISITOR

} // namespace Schema
