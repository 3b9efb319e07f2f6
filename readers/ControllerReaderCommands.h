#pragma once
// Controller commands whose sending belongs to the controller information
// reader and its publishers.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

// Total board power: a 4-byte reply taken as the controller sends it.
class GetTotalBoardPower : public SenseControllerCommand<GetTotalBoardPowerTrait> {
public:
    void Complete() override {}
};
