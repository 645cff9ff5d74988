/*
 * Builds a single-choice picker out of one table of goals. The constructor makes the cards and
 * buttons but leaves them out of their grids; arrange() places them, and refresh() sets the
 * checked marks and the main button's text. A card click goes through choose(), which stores
 * m_goal and refreshes, so the cards mirror that field and don't toggle themselves. The main
 * button hands m_goal to a callback. A resize calls arrange() again, which does work only when the
 * narrow state flips.
 */
#include "ui/first_steps/first_steps.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/first_steps/first_steps_metrics.h"
#include "ui/first_steps/goal_card.h"
#include "ui/settings/settings_text.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace first_steps_metrics;

namespace {

struct GoalTexts
{
    FirstGoal goal;
    const char *icon;
    TextTable::Text title;
    TextTable::Text subtitle;
    TextTable::Text button;
};

// The constructor makes the cards in this order, and refresh() finds the main button's text by
// goal, so a goal without a row here would get no card and leave the button's old text standing.
constexpr GoalTexts kGoals[] = {
    {FirstGoal::Team, "gamepad", &L10n::findATeam, &L10n::whoIsGatheringForYour, &L10n::findATeam},
    {FirstGoal::Friends, "user-plus", &L10n::playWithFriends, &L10n::addAFriendByUsername, &L10n::addAFriendGoal},
    {FirstGoal::Server, "server", &L10n::createAServer, &L10n::aLastingPlaceForYour, &L10n::createAServer},
    {FirstGoal::Invite, "link", &L10n::iHaveAnInvite, &L10n::pasteTheLinkYouWere, &L10n::enterTheInvite},
};

} // namespace

// The first card shown starts as the chosen one: Team where `teams` is true, else Friends. Both
// callbacks are called without a check, so each must hold a function.
FirstSteps::FirstSteps(std::function<void(FirstGoal)> onGo, std::function<void()> onLater, bool teams,
                       QWidget *parent)
    : QWidget(parent), m_onGo(std::move(onGo)), m_onLater(std::move(onLater)),
      m_goal(teams ? FirstGoal::Team : FirstGoal::Friends)
{
    const L10n &l10n = L10n::of();
    setMaximumWidth(maxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = l10n.whatWouldYouLikeTo();
    column->addWidget(settingsLabel(title, first_steps_metrics::title, &TarvolinPalette::text, this));
    column->addSpacing(subtitleGap);
    column->addWidget(settingsLabel(
        teams ? l10n.tarvolinHelpsYouFindCompany()
              : l10n.inTarvolinYouCanGather(),
        tokens::bodyMedium, &TarvolinPalette::textSecondary, this));
    column->addSpacing(sectionGap);

    auto *cards = new QWidget(this);
    cards->setAccessibleName(title);
    m_grid = new QGridLayout(cards);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(cardGap);
    // m_cards and m_goals grow in step, and refresh() pairs them by index. Leaving out Team shifts
    // both, so index 0 is then Friends in each.
    for (const GoalTexts &texts : kGoals) {
        if (texts.goal == FirstGoal::Team && !teams)
            continue;
        auto *card = new GoalCard(QString::fromLatin1(texts.icon), l10n.text(texts.title),
                                  l10n.text(texts.subtitle), false, cards);
        const FirstGoal goal = texts.goal;
        connect(card, &GoalCard::clicked, this, [this, goal] { choose(goal); });
        m_cards.append(card);
        m_goals.append(goal);
    }
    column->addWidget(cards);
    column->addSpacing(sectionGap);

    m_buttons = new QGridLayout;
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_main = new QPushButton(this);
    setLook(m_main, looks::filled);
    m_later = new QPushButton(l10n.later(), this);
    connect(m_main, &QPushButton::clicked, this, [this] { m_onGo(m_goal); });
    connect(m_later, &QPushButton::clicked, this, [this] { m_onLater(); });
    column->addLayout(m_buttons);
    column->addSpacing(footnoteGap);
    column->addWidget(settingsLabel(l10n.choosingPostsNothingAndDoesnt(),
                                    smallText, &TarvolinPalette::textMuted, this));
    // The cards and buttons have no place in a layout until this first call. A real width is not
    // known yet, so the wide form stands until resizeEvent() corrects it.
    arrange(false);
    refresh();
}

void FirstSteps::choose(FirstGoal goal)
{
    m_goal = goal;
    refresh();
}

void FirstSteps::refresh()
{
    const L10n &l10n = L10n::of();
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setChecked(m_goals[i] == m_goal);
    for (const GoalTexts &texts : kGoals) {
        if (texts.goal == m_goal)
            m_main->setText(l10n.text(texts.button));
    }
}

QList<int> FirstSteps::cardRows() const
{
    // A grid's row count does not shrink when widgets are moved. Four cards that were stacked and
    // then went back to two columns count as 2, 2, 0, 0, and dropping the zeros leaves 2, 2.
    QList<int> rows(m_grid->rowCount(), 0);
    for (GoalCard *card : m_cards) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(m_grid->indexOf(card), &row, &column, &rowSpan, &columnSpan);
        ++rows[row];
    }
    rows.removeAll(0);
    return rows;
}

void FirstSteps::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width() < narrowBelow);
}

void FirstSteps::arrange(bool narrow)
{
    // m_narrow starts as false, so without m_arranged the constructor's arrange(false) would
    // return here and place nothing.
    if (m_arranged && narrow == m_narrow)
        return;
    m_arranged = true;
    m_narrow = narrow;
    for (GoalCard *card : m_cards)
        m_grid->removeWidget(card);
    const int perRow = narrow ? 1 : 2;
    // In two columns card 3 lands in row 3 / 2 = 1, column 3 % 2 = 1; in one column it lands in
    // row 3, column 0.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / perRow, i % perRow);
    // The second column gives up its stretch when narrow, else it would take half the width while
    // empty.
    for (int column = 0; column < 2; ++column)
        m_grid->setColumnStretch(column, column < perRow ? 1 : 0);
    m_buttons->removeWidget(m_main);
    m_buttons->removeWidget(m_later);
    if (narrow) {
        m_main->setMinimumWidth(0);
        m_buttons->setVerticalSpacing(stackedGap);
        m_buttons->addWidget(m_main, 0, 0);
        m_buttons->addWidget(m_later, 1, 0);
        // Column 2 holds no widget. Its stretch takes the spare width in the wide form and keeps
        // the buttons to the left; it must go back to 0 here so that the stacked buttons can use
        // that width.
        m_buttons->setColumnStretch(2, 0);
    } else {
        m_main->setMinimumWidth(mainButtonMin);
        m_buttons->setHorizontalSpacing(buttonGap);
        m_buttons->addWidget(m_main, 0, 0);
        m_buttons->addWidget(m_later, 0, 1);
        m_buttons->setColumnStretch(2, 1);
    }
}

} // namespace tarvolin
