#pragma once
// The service object that all command code of the command-line program works
// through: device relations and names, the translation between command-line
// words and attribute values in both directions, drive lists, the HBA-mode,
// drive-selection and drive-type checks, capability look-ups, size and option
// texts, parameter queries and result checks.
//
// A facade keeps nothing but its printer, so any number of them may exist at
// once (one in every command object, others on the stack of handlers) without
// ever having to agree with each other. Devices pass in and out as counted
// pointers by value; the relation look-ups never return a null device for a
// non-null one: without the relation they return what they were given.
//
// Operations that need no printer are static, so that code without a facade
// (and the static look-ups themselves) can use them; they are called through
// a facade all the same.

#include "cli/shell/CLIPrinter.h"

#include "core/Capability.h"
#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"

#include "common/Containers.h"
#include "common/Pointers.h"

#include <cstdint>
#include <string>

class CMFacade {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;
    using DeviceList = Common::list<DevicePtr>;
    using CapabilityPtr = Common::shared_ptr<Core::Capability>;
    using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;
    // (attribute name, value text) pairs in command-line order.
    using ParameterList = Common::vector<Common::pair<std::string, std::string>>;
    // One drive-list item cut at ":".
    using LocationParts = Common::vector<std::string>;

    explicit CMFacade(const CLIPrinter& printer);
    CMFacade(const CMFacade& other);
    CMFacade& operator=(const CMFacade& other);
    virtual ~CMFacade();

    // --- Device relations ---------------------------------------------------
    // Nearest device at or above that carries a controller name; the topmost
    // device when none does.
    static DevicePtr GetController(DevicePtr device);
    // The array of a data, transient or spare drive, or of a logical drive.
    DevicePtr GetArray(DevicePtr device) const;
    // First device of the port association.
    DevicePtr GetPort(DevicePtr device) const;
    // Nearest storage enclosure at or above the device.
    DevicePtr GetEnclosure(DevicePtr device) const;

    // --- Tests ------------------------------------------------------------
    bool HaveSameInterface(DevicePtr first, DevicePtr second) const;
    bool HasNonAsciiCharacters(const std::string& text) const;
    bool IsAllBlanks(const std::string& text) const;
    bool IsRapidParityInitAllowed(const std::string& methodValue, const ParameterList& arguments) const;
    // Only the node's own instances are looked at.
    bool CapabilityOffers(CapabilityPtr node, const std::string& attributeName,
                          const std::string& value) const;

    // --- Number and marker texts ------------------------------------------
    static std::string IncrementNumberText(const std::string& text);
    static std::string DecrementNumberText(const std::string& text);
    std::string TextBeforeAsterisk(const std::string& text) const;

    // --- Results ----------------------------------------------------------
    // Prints the failure message (code 1) unless the result is a success.
    void CheckResult(const Core::OperationReturn& result);

    // --- Translation tables -------------------------------------------------
    // Attribute name or value -> the word a user types; the text itself when
    // the table has no row for it.
    std::string ToCommandLineWord(const std::string& key) const;
    // (attribute name, keyword) -> the value the device model expects; the
    // keyword itself when the table has no row for it.
    std::string ToAttributeValue(const std::string& attributeName, const std::string& keyword) const;

    // --- Capability look-ups ------------------------------------------------
    // The instance of the entry that accepts the value ("min", "max",
    // "maxmbr", "default", "current", numbers, cache ratios), or null.
    CapabilityPtr ResolveRangeValue(CapabilityPtr entry, const std::string& attributeName,
                                    const std::string& value) const;
    bool IsParameterSupported(DevicePtr device, OperationPtr operation, const std::string& attributeName,
                              const std::string& value) const;
    bool CapabilityIncludesDevice(DevicePtr device, OperationPtr operation,
                                  const std::string& uniqueId) const;
    bool GetSizeRange(DevicePtr device, OperationPtr operation, const std::string& raidLevel,
                      const std::string& stripSize, const std::string& sectors, std::string& minimum,
                      std::string& maximum) const;
    bool GetCapabilityValue(DevicePtr device, OperationPtr operation, const std::string& attributeName,
                            std::string& value) const;
    // '0' characters in front so that name parts sort by text; width 0 = none.
    std::string ZeroPad(const std::string& text, unsigned int width) const;

    // --- Drive-type check and invalid-option message ----------------------
    std::string FormatInvalidOptionMessage(DevicePtr device, const std::string& attributeName,
                                           const std::string& value) const;
    bool ValidateDriveType(DevicePtr controller, const std::string& value, bool unassignedOnly);

    // --- HBA mode and drive selections ------------------------------------
    bool IsHBAModeActiveOrPending(DevicePtr controller) const;
    // The array whose data drives the list names exactly. errorText (given
    // empty) receives the refusal; the HBA refusal is printed here instead.
    DevicePtr ValidateDriveSelection(DeviceList drives, std::string& errorText);
    bool DeleteArrayIfOffered(DevicePtr array);

    // --- Capacity and size texts ------------------------------------------
    static std::string GetSizeText(DevicePtr device, const std::string& attributeName);
    // fullStripe: in, the block count kept for levels without a rule; out,
    // the full stripe in blocks. Returns the full stripe in KB.
    std::string CalculateFullStripeSize(const std::string& raidLevel, std::uint64_t& fullStripe,
                                        std::uint64_t stripSize, std::uint64_t driveCount,
                                        std::int32_t parityGroups) const;
    std::string GetUsedSpacePercentText(DevicePtr array) const;

    // --- Device look-ups and related devices --------------------------------
    bool IsType(DevicePtr device, const std::string& typeValue) const;
    static DeviceList ListRelatedDevices(DevicePtr device, const std::string& typeFilter);
    static bool IsInLocationOrder(DevicePtr a, DevicePtr b);
    std::int64_t CountDataDrives(DevicePtr array) const;
    std::string GetArrayDriveInterface(DevicePtr array) const;
    int CountLogicalDrives(DevicePtr array) const;
    bool AreAllLogicalDrivesOK(DevicePtr array) const;
    std::string GetDriveLocationByUniqueId(DevicePtr device, const std::string& uniqueId) const;
    static std::string GetLogicalDriveNumberText(DevicePtr device, const std::string& uniqueId);

    // --- Range check, cache-ratio marking, enclosure processors -----------
    // value: read, and set to the minimum when empty.
    bool ValidateRangeParameter(DevicePtr device, const std::string& operationName,
                                const std::string& rangedAttribute, std::string& value,
                                const std::string& displayName, const std::string& governingName,
                                const std::string& governingValue);
    void MarkCurrentCacheRatio(std::string& optionsText, DevicePtr controller) const;
    static std::string GetSEPOrExpanderName(DevicePtr device);

    // --- Device names for messages (pad width 0: unpadded) -----------------
    std::string GetDeviceName(DevicePtr device, unsigned int padWidth) const;
    std::string GetArrayName(DevicePtr device, unsigned int padWidth) const;
    std::string GetLogicalDriveName(DevicePtr device, unsigned int padWidth) const;
    std::string GetPhysicalDriveName(DevicePtr device, unsigned int padWidth, bool withPrefix) const;
    std::string GetEnclosureName(DevicePtr device, bool withStatus) const;

    // --- Drive lists and locations ----------------------------------------
    // list: as normalised by the command interpreter (ranges expanded, range
    // items marked with "*"). errorText (given empty) receives the refusal.
    DeviceList ParseDriveList(DevicePtr controller, std::string& errorText, const std::string& list,
                              const std::string& driveType, bool& allUnassigned, bool& rangeUnassigned) const;
    DevicePtr FindDrivesByLocation(DevicePtr start, const LocationParts& parts) const;
    // Both re-point the handle at the drive they consulted (null when none).
    bool HasBoxBayLocation(DevicePtr& device, bool tape) const;
    bool HasPortLocation(DevicePtr& device) const;

    // --- Array space texts and offered drives -------------------------------
    std::string GetArrayUsedSpaceText(DevicePtr array) const;
    std::string GetArrayUnusedSpacePercentText(DevicePtr array) const;
    std::string ListCapabilityDrives(DevicePtr device, CapabilityPtr capability) const;

    // --- Option texts -----------------------------------------------------
    std::string GetOptionsText(CapabilityPtr entry, const std::string& attributeName, DevicePtr device,
                               const std::string& raidText, const std::string& parityGroupText,
                               bool driveLocations) const;
    std::string GetArgumentOptionsText(DevicePtr device, OperationPtr operation,
                                       const std::string& attributeName) const;

    // --- Parameter queries --------------------------------------------------
    // Answers "?", rewrites symbolic values in place and refuses values the
    // operation does not offer; true when the operation may be performed.
    bool HandleParameterQueries(DevicePtr device, const std::string& operationName,
                                ParameterList& parameters);

private:
    CLIPrinter m_printer;
};
