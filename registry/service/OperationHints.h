#pragma once
// The operation hint table (operation name to the identifier of its short
// help text) and the operation group table of the service layer.

#include "common/Containers.h"

#include <string>

namespace DRXKAL_PRIVATE {

using OperationHintTable = Common::map<std::string, std::string>;
using OperationGroupTable = Common::map<Common::pair<std::string, std::string>, std::string>;

// Stores every known hint, overwriting an entry already present.
void InitializeOperationHints(OperationHintTable& hints);
// Fills the group table; no operation has a group of its own yet.
void InitializeOperationGroups(OperationGroupTable& groups);
// The group of an operation within a context; "Default Group" when none is
// stored. Looking up adds the (context, operation) key as the map's
// indexing does.
std::string GetOperationGroupName(OperationGroupTable& groups, const std::string& context,
                                  const std::string& operationName);

} // namespace DRXKAL_PRIVATE
