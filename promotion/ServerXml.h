#pragma once

#include <optional>
#include <string>

class XmlDocument;

// AssetbundlesPath.xml, parsed: the folder its root's first child element names when that element
// is "path", without the white space around it; none otherwise.
std::optional<std::string> AssetsPathOf(const XmlDocument& description);

// Version.xml, parsed: the root's PromotionVersion, a whole number of 1 or more that fits 32 bits;
// false with the reason otherwise.
bool PromotionVersionOf(const XmlDocument& version, int& out, std::string& why);
