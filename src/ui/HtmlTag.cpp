#include "HtmlTag.h"

#include <algorithm>
#include <functional>

#include "Ascii.h"

namespace {

// Attributes kept as written, whatever their element.
constexpr std::string_view kPlainAttributes[] = {
    "href", "name", "id", "align", "valign", "dir", "color", "bgcolor", "type", "nowrap", "face"};
// Attributes kept as numbers, at most kMaxHtmlNumber.
constexpr std::string_view kNumberAttributes[] = {"colspan", "border", "cellpadding",
                                                  "cellspacing"};

bool OneOf(std::string_view name, const auto& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsTagSpace(char c) { return IsBlankOrControl(c) || c == '/'; }

struct Attribute {
    std::string name;  // lower case
    std::string_view value;
};

// Calls `each` with every attribute of `tag`, read as the guard's tokenizer reads it: a quote
// opens a value only when it closes again before the tag ends.
void ForEachAttribute(std::string_view tag, const std::function<void(const Attribute&)>& each) {
    std::size_t end = tag.size();
    if (end > 0 && tag[end - 1] == '>') --end;
    std::size_t p = 1;
    while (p < end && !IsTagSpace(tag[p])) ++p;  // the element's name
    while (p < end) {
        while (p < end && IsTagSpace(tag[p])) ++p;
        Attribute attribute;
        while (p < end && !IsTagSpace(tag[p]) && tag[p] != '=')
            attribute.name += AsciiLower(tag[p++]);
        while (p < end && IsBlankOrControl(tag[p])) ++p;
        if (p < end && tag[p] == '=') {
            ++p;
            while (p < end && IsBlankOrControl(tag[p])) ++p;
            const std::size_t close =
                p < end && (tag[p] == '"' || tag[p] == '\'') ? tag.find(tag[p], p + 1) : 0;
            if (close != 0 && close < end) {
                attribute.value = tag.substr(p + 1, close - p - 1);
                p = close + 1;
            } else {
                const std::size_t start = p;
                while (p < end && !IsBlankOrControl(tag[p])) ++p;
                attribute.value = tag.substr(start, p - start);
            }
        }
        if (!attribute.name.empty()) each(attribute);
    }
}

// The number that `value` begins with, at most kMaxHtmlNumber; empty when it begins with no
// digit. A cell spans at least one column.
std::string BoundedNumber(std::string_view name, std::string_view value) {
    if (value.empty() || !IsDigit(value[0])) return {};
    std::size_t number = 0;
    for (std::size_t i = 0; i < value.size() && IsDigit(value[i]); ++i)
        number = std::min(kMaxHtmlNumber, number * 10 + static_cast<std::size_t>(value[i] - '0'));
    if (name == "colspan") number = std::max<std::size_t>(number, 1);
    return std::to_string(number);
}

// A font size Qt reads as one of its seven sizes: 1 to 7, or a step of up to 4 either way.
bool IsSmallFontSize(std::string_view value) {
    if (value.size() == 2 && (value[0] == '+' || value[0] == '-'))
        return value[1] >= '1' && value[1] <= '4';
    return value.size() == 1 && value[0] >= '1' && value[0] <= '7';
}

void AppendValue(std::string& out, std::string_view value) {
    out += "=\"";
    for (char c : value) {
        if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    out += '"';
}

}  // namespace

std::string KeptStartTag(std::string_view name, std::string_view tag) {
    std::string out = "<" + std::string(name);
    ForEachAttribute(tag, [&](const Attribute& attribute) {
        std::string_view value = attribute.value;
        std::string number;
        if (OneOf(attribute.name, kNumberAttributes)) {
            number = BoundedNumber(attribute.name, value);
            if (number.empty()) return;
            value = number;
        } else if (!OneOf(attribute.name, kPlainAttributes) &&
                   !(name == "font" && attribute.name == "size" && IsSmallFontSize(value))) {
            return;
        }
        out += ' ';
        out += attribute.name;
        if (!value.empty()) AppendValue(out, value);
    });
    return out += '>';
}

std::string_view ImageAltText(std::string_view tag) {
    std::string_view alt;
    ForEachAttribute(tag, [&](const Attribute& attribute) {
        if (attribute.name == "alt") alt = attribute.value;
    });
    return alt;
}

std::size_t ColumnSpan(std::string_view tag) {
    std::size_t span = 1;
    ForEachAttribute(tag, [&](const Attribute& attribute) {
        const std::string number = BoundedNumber(attribute.name, attribute.value);
        if (attribute.name == "colspan" && !number.empty()) span = std::stoul(number);
    });
    return span;
}
