/*
 * Reads XML through pugixml while keeping its types away from callers. An XmlDocument owns the
 * parsed tree: Parse fills it, Root gives the first XmlElement, and the walk goes on by first
 * child and next sibling. An XmlElement holds just a pointer into that tree, which Node and Opaque
 * convert to and from pugi's handle.
 */
#include "engine/net/Xml.h"

#include <pugixml.hpp>

namespace {

pugi::xml_node Node(const void* node) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(node)));
}

const void* Opaque(pugi::xml_node node) {
    return node.internal_object();
}

} // namespace

std::string XmlElement::Name() const {
    return node ? Node(node).name() : "";
}

std::string XmlElement::Text() const {
    return node ? Node(node).text().get() : "";
}

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
    if (!node)
        return std::nullopt;
    pugi::xml_attribute attribute = Node(node).attribute(std::string(name).c_str());
    if (!attribute)
        return std::nullopt;
    // An attribute written as a="" gives an empty string here, not none.
    return std::string(attribute.value());
}

XmlElement XmlElement::FirstChildElement() const {
    if (!node)
        return {};
    // Text is a node too: in <a>x<b/></a> the first child is the text x, and the answer is b.
    for (pugi::xml_node child = Node(node).first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return XmlElement(Opaque(child));
    return {};
}

XmlElement XmlElement::NextSiblingElement() const {
    if (!node)
        return {};
    for (pugi::xml_node next = Node(node).next_sibling(); next; next = next.next_sibling())
        if (next.type() == pugi::node_element)
            return XmlElement(Opaque(next));
    return {};
}

XmlDocument::XmlDocument() : document(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::Parse(std::string_view text, std::string& error) {
    // Frees the previous tree even if the new text then fails, so elements taken from an earlier
    // Parse must not be used after this.
    document->reset();
    pugi::xml_parse_result result = document->load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result) {
        error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        // pugixml keeps what it read before the error; without this, Root could answer with part
        // of a broken document.
        document->reset();
        return false;
    }
    if (!document->document_element()) {
        error = "no root element";
        return false;
    }
    return true;
}

XmlElement XmlDocument::Root() const {
    pugi::xml_node root = document->document_element();
    return root ? XmlElement(Opaque(root)) : XmlElement();
}
