/*
 * Reads two values out of parsed server documents, a folder path and a version number, and reports
 * absent or malformed input through the return value.
 */
#include "promotion/ServerXml.h"

#include "engine/diag/FromChars.h"
#include "engine/net/Xml.h"

#include <cctype>
#include <charconv>

namespace {

std::string Trim(std::string text) {
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && space(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

std::optional<std::string> AssetsPathOf(const XmlDocument& description) {
    XmlElement first = description.Root().FirstChildElement();
    if (!first || first.Name() != "path")
        return std::nullopt;
    // A "path" element holding only white space yields an empty string, not nullopt.
    return Trim(first.Text());
}

bool PromotionVersionOf(const XmlDocument& version, int& out, std::string& why) {
    std::optional<std::string> text = version.Root().Attribute("PromotionVersion");
    if (!text) {
        why = "no PromotionVersion";
        return false;
    }
    // A whole number in decimal, nothing else.
    const std::string trimmed = Trim(*text);
    int parsed = 0;
    auto [end, error] = FromChars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
    // The end check refuses trailing text: " 12 " is trimmed and gives 12, while "12b" stops at
    // the b and fails. out is left untouched on failure.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() || parsed < 1) {
        why = "PromotionVersion is not a whole number of 1 or more";
        return false;
    }
    out = parsed;
    return true;
}
