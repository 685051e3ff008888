// The promotion server's description and version files: any text parses or is refused with a
// reason; a parsed one is walked whole, and what the loader reads from it holds its promises.
#include "engine/net/Xml.h"
#include "fuzz/support/Check.h"
#include "promotion/ServerXml.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Every element's name, text and the attribute the loader asks for, depth first without
// recursion, as a document may nest deeper than a stack.
std::size_t Walk(XmlElement root) {
    std::size_t seen = 0;
    std::vector<XmlElement> left{root};
    while (!left.empty()) {
        XmlElement element = left.back();
        left.pop_back();
        if (!element)
            continue;
        ++seen;
        Check(!element.Name().empty(), "an element without a name");
        (void)element.Text();
        (void)element.Attribute("PromotionVersion");
        left.push_back(element.NextSiblingElement());
        left.push_back(element.FirstChildElement());
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XmlDocument document;
    std::string error;
    if (!document.Parse(text, error)) {
        Check(!error.empty(), "a refusal without a reason");
        Check(!document.Root(), "a refused text has a root");
        return 0;
    }
    Check(Walk(document.Root()) >= 1, "a parsed document without its root element");
    if (std::optional<std::string> path = AssetsPathOf(document))
        Check(path->empty() || (!Space(path->front()) && !Space(path->back())),
              "a path with white space around");
    int version = 0;
    std::string why;
    if (PromotionVersionOf(document, version, why))
        Check(version >= 1 && why.empty(), "a version below 1 taken");
    else
        Check(!why.empty() && version == 0, "a refused version without its reason, or written");
    return 0;
}
