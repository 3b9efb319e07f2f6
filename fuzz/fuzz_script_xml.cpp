// The XML script parser and the walk that hands its elements to the keyword
// dictionary: any bytes end in a tree (or none) without a crash, within the
// nesting cap, and the walk files what the dictionary accepts.

#include "scripting/InputFileReader.h"
#include "scripting/XmlDocument.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::size_t depth(const Scripting::XmlElement& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Scripting::XmlElement*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [element, level] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, level);
        for (const auto& child : element->GetChildren()) stack.emplace_back(child.get(), level + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto target = std::make_shared<Scripting::XmlElement>("null");
    Scripting::XmlParser::Parse(text, target);
    fuzzing::check(depth(*target) <= Scripting::XmlParser::kMaxDepth + 1);
    // Writing the tree back and parsing it again never fails either.
    auto again = std::make_shared<Scripting::XmlElement>("null");
    Scripting::XmlParser::Parse(target->ToString(), again);

    Scripting::Command::SymbolTable().clear();
    Scripting::CError errors("");
    Scripting::InputFileReader reader("", false, &errors);
    const bool accepted = reader.ReadXmlText(text);
    fuzzing::check(accepted || errors.HasErrors());
    errors.Discard();
    return 0;
}
