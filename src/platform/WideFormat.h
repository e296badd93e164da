#pragma once
// A format function for texts that come from outside the program (language
// files written by translators): it fills the markers it can and never fails.
//
// Marker syntax: "%" [index ":"] ["-"] [width] ["." precision] type, where
// index, width and precision are decimal numbers or "*" (taken from the next
// argument, which must be an integer). A width written with a leading "0"
// pads numbers with zeros. Types: "d" (integer), "u" (unsigned), "x" (hex,
// upper case) take integers; "s" takes a text. "%%" gives a percent sign.
// An index selects the argument (from 0) and the next marker without an
// index takes the one after it.
//
// A marker that cannot be filled (no argument left, an argument of the other
// kind, an unknown type, a "%" that starts no marker) stays in the result as
// it stands; surplus arguments are ignored. Width and precision are capped,
// so a text cannot ask for a huge result.

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "platform/WideString.h"

class FormatArg {
public:
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    FormatArg(T value) : isText_(false), number_(static_cast<long long>(value)) {}
    FormatArg(WideStringView text) : isText_(true), text_(text) {}
    FormatArg(const WideString& text) : isText_(true), text_(text) {}
    FormatArg(const char16_t* text) : isText_(true), text_(text ? WideStringView(text) : WideStringView()) {}

    bool IsText() const { return isText_; }
    long long Number() const { return number_; }
    WideStringView Text() const { return text_; }

private:
    bool isText_;
    long long number_ = 0;
    WideStringView text_;
};

WideString WideFormat(WideStringView format, std::initializer_list<FormatArg> args);
WideString WideFormat(WideStringView format, const FormatArg* args, std::size_t count);
