#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the HTML guard writes a start tag it keeps. Qt's text views lay out some attributes in
// time or memory that no document should be able to ask for (a style of font-size:2000px, a
// colspan of a million), load files for others (an image's src, a background, a stylesheet
// link), and show a title as a rich-text tooltip. So a tag is written anew with only the
// attributes that change neither: links and anchors, alignment, direction, colours, a list's
// numbering type, and numbers (colspan, border, cellpadding, cellspacing) no larger than
// kMaxHtmlNumber; never a rowspan, which moves the cells of the rows below it into new columns; a
// font's size only as 1 to 7 or a step of up to 4. Every value is quoted and escaped, so the tag
// reads the same whatever view reads it.
inline constexpr std::size_t kMaxHtmlNumber = 16;

// `tag` (from "<" to ">", `name` its lower-case name) with only the attributes above.
std::string KeptStartTag(std::string_view name, std::string_view tag);

// The alternative text of an <img> tag, as it stands in the tag: a picture shows as its text.
std::string_view ImageAltText(std::string_view tag);

// The columns a table cell's tag says it spans, from 1 to kMaxHtmlNumber as the tag is kept.
std::size_t ColumnSpan(std::string_view tag);
