#pragma once
// The power senses of a controller: its power modes with the warnings of a
// mode change, and the power its board draws. Both replies travel as the
// controller writes them (no byte-order conversion).

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

// Reply "GET_POWER_MODE" (12 bytes); the request's parameter word is 1.
class GetPowerMode : public SenseControllerCommand<GetPowerModeTrait> {
public:
    GetPowerMode() { this->m_block = 1; }
};

// Reply "TOTAL_BOARD_POWER" (4 bytes); the request's parameter word is 0.
class GetTotalBoardPower : public SenseControllerCommand<GetTotalBoardPowerTrait> {
public:
    GetTotalBoardPower() { this->m_block = 0; }
};
