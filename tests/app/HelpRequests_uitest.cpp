// Help requests: contents, keywords and topics open the help page at its
// beginning, a context at its anchor; F1 takes the nearest control that
// carries help of its own type.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "FrameUiTestSupport.h"
#include "app/ui/HelpCommands.h"

using namespace kgtest;

namespace {

class HelpRequestsTest : public FrameUiTest {};

TEST_F(HelpRequestsTest, ContentsKeywordAndTopicOpenTheBeginningAContextItsAnchor) {
    ShowHelpContents();
    ShowHelpKeyword(QStringLiteral("Optionen"));
    ShowHelpTopic(QStringLiteral("Drucken"));
    ShowHelpContext(4677);
    ASSERT_EQ(HelpOpened().size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(HelpOpened()[static_cast<std::size_t>(i)].hasFragment());
        EXPECT_TRUE(HelpOpened()[static_cast<std::size_t>(i)].isLocalFile());
    }
    EXPECT_EQ(HelpOpened()[3].fragment(), "hc4677");
}

TEST_F(HelpRequestsTest, F1TakesTheNearestControlWithHelpOfItsType) {
    QWidget form;
    form.setProperty("helpContext", 4671);
    auto* panel = new QWidget(&form);
    panel->setProperty("helpContext", 4676);
    auto* keywordPanel = new QWidget(panel);
    keywordPanel->setProperty("helpType", QStringLiteral("keyword"));
    auto* edit = new QLineEdit(keywordPanel);
    auto* plain = new QLineEdit(panel);
    // A keyword-type panel without a keyword carries no help: its parent answers.
    EXPECT_EQ(HelpRequestOf(edit).context, 4676);
    keywordPanel->setProperty("helpKeyword", QStringLiteral("Datenschutz"));
    EXPECT_EQ(HelpRequestOf(edit).keyword, "Datenschutz");
    EXPECT_EQ(HelpRequestOf(edit).context, 0);
    EXPECT_EQ(HelpRequestOf(plain).context, 4676);
    EXPECT_EQ(HelpRequestOf(nullptr).context, 0);
    ShowHelpRequest(HelpRequestOf(edit));
    ShowHelpRequest(HelpRequestOf(plain));
    ASSERT_EQ(HelpOpened().size(), 2u);
    EXPECT_FALSE(HelpOpened()[0].hasFragment());
    EXPECT_EQ(HelpOpened()[1].fragment(), "hc4676");
}

} // namespace
