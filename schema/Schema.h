#pragma once
// Every device class of the model.

#include "core/ModRoot.h"
#include "schema/Controllers.h"
#include "schema/DeviceAssociationOperation.h"
#include "schema/Drives.h"
#include "schema/Enclosures.h"
#include "schema/LogicalDevices.h"
#include "schema/Volumes.h"
