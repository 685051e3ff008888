#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

// An element of a parsed document; a null element answers empty for everything. Valid while
// its document lives.
class XmlElement {
public:
    XmlElement() = default;
    explicit operator bool() const { return node != nullptr; }
    std::string Name() const;
    // The text content of the element (its first text child), empty when none.
    std::string Text() const;
    // The attribute's value, or none when the element has no such attribute.
    std::optional<std::string> Attribute(std::string_view name) const;
    XmlElement FirstChildElement() const;
    XmlElement NextSiblingElement() const;

private:
    friend class XmlDocument;
    explicit XmlElement(const void* n) : node(n) {}
    const void* node = nullptr; // pugi's internal node, kept opaque
};

// An XML text parsed with pugixml.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses the text; false with a reason for anything that is not one well-formed document.
    bool Parse(std::string_view text, std::string& error);
    // The document's root element; null before a successful parse.
    XmlElement Root() const;

private:
    std::unique_ptr<pugi::xml_document> document;
};
