#pragma once
// Shared by the model tests: the two date formats the date tables run under,
// values restored when a test ends, and person records owned by a fixture.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "FamilyBuilder.h"
#include "app/Language.h"
#include "model/Person.h"
#include "model/Relatives.h"
#include "platform/Locale.h"
#include "platform/WideString.h"

namespace kgtest {

// ---- Date formats -------------------------------------------------------------

// German and US short date formats.
enum DateFormat { DMY, MDY };

inline void UseDateFormat(DateFormat f) {
    if (f == DMY) SetLocaleDateSettings('.', "dd.MM.yyyy");
    else SetLocaleDateSettings('/', "M/d/yyyy");
}

// The format and the text, for SCOPED_TRACE.
inline std::string DateFormatLabel(DateFormat f, std::string_view text) {
    return std::string(f == DMY ? "dd.MM.yyyy: \"" : "M/d/yyyy: \"") + std::string(text) + "\"";
}

// Runs check(row) for every row of a table under the row's format (row.fmt),
// traced by its text (row.text, the first 40 characters).
template <class Rows, class Check>
void ForEachRowInItsFormat(const Rows& rows, Check check) {
    for (const auto& r : rows) {
        UseDateFormat(r.fmt);
        SCOPED_TRACE(DateFormatLabel(r.fmt, std::string_view(r.text).substr(0, 40)));
        check(r);
    }
}

// ---- Values restored when a test ends ----------------------------------------------

template <class T>
class SavedValue {
public:
    explicit SavedValue(T& value) : value_(value), saved_(value) {}
    ~SavedValue() { value_ = saved_; }
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

private:
    T& value_;
    T saved_;
};

// The language texts, put back (and indexed again) when the test ends.
class SavedLangConstants {
public:
    SavedLangConstants() : saved_(LangConstants) {}
    ~SavedLangConstants() {
        LangConstants = saved_;
        ReindexLangConstants();
    }
    SavedLangConstants(const SavedLangConstants&) = delete;
    SavedLangConstants& operator=(const SavedLangConstants&) = delete;

private:
    std::vector<WideString> saved_;
};

inline std::string U8(const WideString& w) { return WideToUtf8(w); }

// Person records owned by the fixture (RecordPool of FamilyBuilder.h).
using PersonPool = kgfamily::RecordPool;

} // namespace kgtest
