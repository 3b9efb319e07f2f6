#pragma once
// The per-command utility object of the command-line program. The interpreter
// leaves the command's name=value parameters and its resolved targets here;
// the handler of the command verb takes the parameters it knows, refuses the
// command when anything is left over, checks its target and runs the device
// operations through it. One object lives per command line.
//
// The ordering keys of the device displays are static members: they share one
// process-wide record of the (array, spare drive) pairs already listed, so a
// spare drive that serves several arrays is placed once under each of them.

#include "cli/console/KeywordTables.h"
#include "cli/facade/CMFacade.h"
#include "cli/shell/CLIPrinter.h"

#include "core/Capability.h"
#include "core/Device.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <string>
#include <vector>

class StorageUTILS {
public:
    using ParameterList = Common::list<Common::pair<std::string, std::string>>;
    using TargetList = Common::vector<Common::pair<Common::shared_ptr<Core::Device>, bool>>;
    using DeviceVector = Common::vector<Common::shared_ptr<Core::Device>>;
    using AttributeList = Common::vector<Common::pair<std::string, std::string>>;

    StorageUTILS(CLIPrinter& printer, bool syntaxError);
    StorageUTILS(const StorageUTILS&) = delete;
    StorageUTILS& operator=(const StorageUTILS&) = delete;
    virtual ~StorageUTILS();
    // Kept for callers that ask whether the object can serve a command; it always can.
    virtual bool IsUsable();

    // Parameter-list discipline. Both leave the list as it is.
    bool ReportUnusedParameters();
    void CheckUnusedParameters(bool& failed);

    // Target checks.
    void CheckTargetType(bool& failed, const std::string& type, const std::string& message);
    bool FilterTargetsByDriveType(const std::string& driveType);
    void ReenableLogicalDrive(Common::shared_ptr<Core::Device> device);
    void FilterTargetsBySupportedValue(const std::string& attributeName, const std::string& operationName,
                                       const std::string& value);

    // Value and option operations.
    void CheckAllowedValue(bool& failed, const std::string& value, const std::string& first,
                           const std::string& second, const std::string& third, const std::string& fourth);
    static std::string JoinDriveAddress(const std::vector<std::string>& parts);
    bool PrintQueryOptions(const std::string& value, bool onlyOnQuery, const std::string& header,
                           const std::string& key, const Common::map<std::string, std::string>& options);
    bool FormatCapabilityOptions(const Common::shared_ptr<Core::Capability>& capability,
                                 const std::string& attributeName, std::string& value, const std::string& key,
                                 Common::map<std::string, std::string>& options);

    // Operation runner: the common ending of the simple setting commands.
    void RunOperationWithParameters(const std::string& operationName, const AttributeList& attributes);
    void RunSingleParameterCommand(const std::string& parameterName, const std::string& attributeName,
                                   const std::string& operationName, const std::string& requiredType,
                                   const std::string& wrongTargetMessage);
    static Common::shared_ptr<Core::Capability> FindDefaultInstance(
        const std::string& attributeName, const Common::shared_ptr<Core::Capability>& capability);

    // Devices of one type below a controller, for the configuration listing.
    static void CollectDevicesOfType(Common::shared_ptr<Core::Device> start, const std::string& type,
                                     DeviceVector& out);

    // Ordering of device and target lists (true = physical view).
    void SortDevices(DeviceVector& devices, bool physicalView);
    void SortTargetList(TargetList& targets, bool physicalView);
    void SortDevicesByName(DeviceVector& devices);

    // Ordering keys and the record of listed (array, spare) pairs.
    static std::string GetSortKey(Common::shared_ptr<Core::Device> device, bool physicalView);
    static Common::shared_ptr<Core::Device> SelectSpareArray(Common::shared_ptr<Core::Device> device,
                                                             bool restart);
    static void MarkSpareListed(Common::shared_ptr<Core::Device> drive, Common::shared_ptr<Core::Device> array);
    static void ClearSortKeys();

    // The next array of a spare drive that this command has not yet listed
    // the drive under; the drive itself when none is left. reset forgets
    // the arrays handed out so far.
    Common::shared_ptr<Core::Device> NextSpareArray(Common::shared_ptr<Core::Device> drive, bool reset);

    ParameterList m_parameters;
    TargetList m_targets;
    std::string m_commandLine;
    CLIPrinter m_printer;
    CMFacade m_facade;
    bool m_syntaxError;
    bool m_commandLineHistory;
    // Keys (array number ":" drive name) handed out by NextSpareArray.
    Common::vector<std::string> m_spareArrayKeys;
};
