#pragma once
// The product code of an enclosure, enclosure processor or expander, from
// the inquiry product id it reports.

#include "core/Device.h"

#include <string>

// The product code that the device's product id maps to; the product id
// itself when none applies; empty when the device reports none. Expander
// product ids ("IE ", "EE ") map to the internal or external expander code
// only below a controller of the family that uses those codes.
std::string getProductId(const Common::shared_ptr<Core::Device>& device);
