#include "check/jpeg/XmpContainer.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace kestrune {

namespace {

constexpr std::string_view kContainerNamespace = "http://ns.google.com/photos/1.0/container/";

std::string_view LocalName(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view Prefix(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A length or an offset in plain decimal digits; 0 when none is given. Any
// other text ("+3145752", "3145752.0") declares no place in any file, and so
// is taken as a number past every file's end, as a number too large is.
uint64_t Number(std::string_view text) {
    constexpr uint64_t kPastAnyFile = UINT64_MAX;
    text = Trimmed(text);
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) return kPastAnyFile;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// Takes in the declarations as the packet's tags go by.
class Reader {
public:
    XmpContainer result;

    // An attribute of a start tag that may bind a prefix to a namespace; the
    // bindings are taken in as they go by, for the whole packet.
    void Declaration(std::string_view name, std::string_view value) {
        if (value != kContainerNamespace || (name != "xmlns" && Prefix(name) != "xmlns")) return;
        const std::string_view prefix = name == "xmlns" ? std::string_view() : LocalName(name);
        if (!IsContainerPrefix(prefix)) containerPrefixes_.emplace_back(prefix);
    }

    void StartTag(std::string_view name) {
        if (IsDirectory(name)) {
            result.hasDirectory = true;
            inDirectory_ = true;
        } else if (inDirectory_ && LocalName(name) == "li") {
            // Each list entry of the directory is one item, whether its
            // properties stand on it or on a Container:Item inside it.
            result.items.emplace_back();
        }
    }

    void EndTag(std::string_view name) {
        if (IsDirectory(name)) inDirectory_ = false;
    }

    // A property, given as an attribute or as an element's text.
    void Property(std::string_view name, std::string_view value) {
        const std::string_view local = LocalName(name);
        if (local == "MicroVideoOffset") result.microVideoOffset = Number(value);
        if (!inDirectory_ || result.items.empty()) return;
        ContainerItem& item = result.items.back();
        if (local == "Mime") item.mime = Trimmed(value);
        else if (local == "Length") item.length = Number(value);
        else if (local == "Padding") item.padding = Number(value);
    }

private:
    // The directory is known by its namespace, whatever prefix a file gives it.
    bool IsDirectory(std::string_view qualified) const {
        return LocalName(qualified) == "Directory" && IsContainerPrefix(Prefix(qualified));
    }
    bool IsContainerPrefix(std::string_view prefix) const {
        return std::find(containerPrefixes_.begin(), containerPrefixes_.end(), prefix) != containerPrefixes_.end();
    }

    bool inDirectory_ = false;
    std::vector<std::string> containerPrefixes_;
};

bool IsNameChar(char c) { return !std::isspace(static_cast<unsigned char>(c)) && c != '=' && c != '>' && c != '/'; }

// Reads the attributes of a start tag, from just after its name up to its
// end, and hands each to take.
template <typename Take>
void Attributes(std::string_view tag, const Take& take) {
    size_t at = 0;
    for (;;) {
        while (at < tag.size() && !IsNameChar(tag[at])) ++at;
        const size_t nameStart = at;
        while (at < tag.size() && IsNameChar(tag[at])) ++at;
        if (at == nameStart) return;
        const std::string_view name = tag.substr(nameStart, at - nameStart);
        while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
        if (at >= tag.size() || tag[at] != '=') continue;
        ++at;
        while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
        if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return;
        const size_t close = tag.find(tag[at], at + 1);
        if (close == std::string_view::npos) return;
        take(name, tag.substr(at + 1, close - at - 1));
        at = close + 1;
    }
}

}  // namespace

XmpContainer ReadXmpContainer(std::string_view xmp) {
    Reader reader;
    size_t at = 0;
    while ((at = xmp.find('<', at)) != std::string_view::npos) {
        const size_t close = xmp.find('>', at);
        if (close == std::string_view::npos) break;
        std::string_view tag = xmp.substr(at + 1, close - at - 1);
        at = close + 1;
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            reader.EndTag(Trimmed(tag.substr(1)));
            continue;
        }
        const bool empty = tag.back() == '/';
        if (empty) tag.remove_suffix(1);
        size_t nameEnd = 0;
        while (nameEnd < tag.size() && IsNameChar(tag[nameEnd])) ++nameEnd;
        const std::string_view name = tag.substr(0, nameEnd);
        const std::string_view attributes = tag.substr(nameEnd);
        Attributes(attributes, [&](std::string_view key, std::string_view value) { reader.Declaration(key, value); });
        reader.StartTag(name);
        Attributes(attributes, [&](std::string_view key, std::string_view value) { reader.Property(key, value); });
        if (empty) {
            reader.EndTag(name);
            continue;
        }
        // An element that holds only text gives a property by its name.
        const size_t textEnd = xmp.find('<', at);
        if (textEnd != std::string_view::npos && xmp.substr(textEnd, 2) == "</")
            reader.Property(name, xmp.substr(at, textEnd - at));
    }
    return reader.result;
}

}  // namespace kestrune
