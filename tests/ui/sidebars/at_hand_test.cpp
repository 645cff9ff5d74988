// The places at hand end to end over the store: adding, removing and replacing them, how the
// question names them, and that they are kept per account.
#include "ui/quick_switcher/switcher_fixture.h"

#include "ui/sidebars/at_hand.h"
#include "ui/shown_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tarvolin {

namespace {

class AtHand : public SwitcherFixture
{
protected:
    // Dialogs open inside the window: it is on screen.
    AtHand() { window.show(); }

    // The question of a full list, once it is on screen.
    QDialog *question() const
    {
        return shownDialog();
    }

    QStringList optionsOf(const QDialog *dialog) const
    {
        QStringList options;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            options << button->text();
        return options;
    }

    QWidget window;
};

TEST_F(AtHand, AreAddedAtTheEndAndRemovedInPlaceForTheAccountAlone)
{
    preferences.setFavorites("2", {"101"});
    for (const char *id : {"102", "300", "201"})
        runTask(toggleFavorite(&window, *store, id));
    EXPECT_EQ(favoritesStored(), "102,300,201");
    EXPECT_TRUE(isFavorite(*store, "300"));
    runTask(toggleFavorite(&window, *store, "300"));
    EXPECT_EQ(favoritesStored(), "102,201");
    EXPECT_FALSE(isFavorite(*store, "300"));
    EXPECT_FALSE(isFavorite(*store, "101"));   // another account's
    EXPECT_EQ(preferences.favorites("2"), QStringList{"101"});
}

TEST_F(AtHand, TheNinthAsksWhichToReplaceAndTakesItsPlace)
{
    preferences.setFavorites("1", {"101", "102", "201", "300", "301", "103", "998", "999"});
    const std::shared_ptr<bool> done = begin(toggleFavorite(&window, *store, "302"));
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    QDialog *dialog = question();
    const QList<QLabel *> texts = dialog->findChildren<QLabel *>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0)->text(), u"At hand is full");
    // The request's channel is a conversation's: named without "#".
    EXPECT_EQ(texts.at(1)->text(), u"Eight places at most. Which one should Five replace?");
    // A voice channel by its name, a conversation by its own, gone channels as a dash.
    EXPECT_EQ(optionsOf(dialog),
              QStringList({"#c101", "#c102", "#c201", "Two", "Raid night", "c103", "—", "—", "Cancel"}));
    QTest::mouseClick(dialog->findChildren<QPushButton *>().at(2), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(favoritesStored(), "101,102,302,300,301,103,998,999");
}

TEST_F(AtHand, ClosingTheQuestionChangesNothing)
{
    const QStringList full{"101", "102", "201", "300", "301", "103", "998", "999"};
    preferences.setFavorites("1", full);
    const std::shared_ptr<bool> done = begin(toggleFavorite(&window, *store, "302"));
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    QTest::keyClick(question(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(preferences.favorites("1"), full);
    // Removing one of a full list asks nothing.
    runTask(toggleFavorite(&window, *store, "998"));
    EXPECT_EQ(favoritesStored(), "101,102,201,300,301,103,999");
}

TEST_F(AtHand, AStoreGoneWhileAskingChangesNothing)
{
    const QStringList full{"101", "102", "201", "300", "301", "103", "998", "999"};
    preferences.setFavorites("1", full);
    const std::shared_ptr<bool> done = begin(toggleFavorite(&window, *store, "302"));
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    QDialog *dialog = question();
    store.reset();
    QTest::mouseClick(dialog->findChildren<QPushButton *>().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(preferences.favorites("1"), full);
}

}  // namespace

} // namespace tarvolin
