#include <gtest/gtest.h>

#include "platform/ui/FileDialogs.h"

namespace {

TEST(FileDialogsTest, FilterRowsBecomeNameFilters) {
    struct Case {
        std::u16string filter;
        QStringList expected;
    } cases[] = {
        {u"", {}},
        {u"Family files|*.ahn", {"Family files (*.ahn)"}},
        {u"GEDCOM|*.ged;*.gед|All files|*.*", {"GEDCOM (*.ged *.gед)", "All files (*.*)"}},
        {u"Dangling|", {"Dangling ()"}},
        {u"No patterns", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.filter).toStdString());
        EXPECT_EQ(NameFiltersOf(c.filter), c.expected);
    }
}

} // namespace
