#include "ui/first_steps/first_steps.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/first_steps/first_steps_metrics.h"
#include "ui/first_steps/goal_card.h"
#include "ui/settings/settings_text.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace first_steps_metrics;

namespace {

struct GoalTexts
{
    FirstGoal goal;
    const char *icon;
    const char16_t *title;
    const char16_t *titleRu;
    const char16_t *subtitle;
    const char16_t *subtitleRu;
    const char16_t *button;
    const char16_t *buttonRu;
};

constexpr GoalTexts kGoals[] = {
    {FirstGoal::Team, "gamepad", u"Find a team", u"Найти команду", u"Who is gathering for your game right now",
     u"Кто собирается в вашу игру прямо сейчас", u"Find a team", u"Найти команду"},
    {FirstGoal::Friends, "user-plus", u"Play with friends", u"Играть с друзьями", u"Add a friend by username and call them",
     u"Добавить друга по нику и позвать в звонок", u"Add a friend", u"Добавить друга"},
    {FirstGoal::Server, "server", u"Create a server", u"Создать сервер", u"A lasting place for your company",
     u"Постоянное место для своей компании", u"Create a server", u"Создать сервер"},
    {FirstGoal::Invite, "link", u"I have an invite", u"У меня приглашение", u"Paste the link you were sent",
     u"Вставить ссылку, которую прислали", u"Enter the invite", u"Ввести приглашение"},
};

} // namespace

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
    const QString title = l10n.pick(u"What would you like to do today?", u"Что хотите сделать сегодня?");
    column->addWidget(settingsLabel(title, first_steps_metrics::title, &TarvolinPalette::text, this));
    column->addSpacing(subtitleGap);
    column->addWidget(settingsLabel(
        teams ? l10n.pick(u"Tarvolin helps you find company for a game, agree in chat and meet in a voice room.",
                          u"Tarvolin помогает найти компанию для игры, договориться в чате и собраться в голосовой комнате.")
              : l10n.pick(u"In Tarvolin you can gather friends for a game, agree in chat and meet in a voice room.",
                          u"В Tarvolin можно собрать друзей для игры, договориться в чате и собраться в голосовой комнате."),
        tokens::bodyMedium, &TarvolinPalette::textSecondary, this));
    column->addSpacing(sectionGap);

    auto *cards = new QWidget(this);
    cards->setAccessibleName(title);
    m_grid = new QGridLayout(cards);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(cardGap);
    for (const GoalTexts &texts : kGoals) {
        if (texts.goal == FirstGoal::Team && !teams)
            continue;
        auto *card = new GoalCard(QString::fromLatin1(texts.icon), l10n.pick(texts.title, texts.titleRu),
                                  l10n.pick(texts.subtitle, texts.subtitleRu), false, cards);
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
    m_later = new QPushButton(l10n.pick(u"Later", u"Позже"), this);
    connect(m_main, &QPushButton::clicked, this, [this] { m_onGo(m_goal); });
    connect(m_later, &QPushButton::clicked, this, [this] { m_onLater(); });
    column->addLayout(m_buttons);
    column->addSpacing(footnoteGap);
    column->addWidget(settingsLabel(l10n.pick(u"Choosing posts nothing and doesn’t turn the microphone on.",
                                              u"Выбор ничего не публикует и не включает микрофон."),
                                    smallText, &TarvolinPalette::textMuted, this));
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
            m_main->setText(l10n.pick(texts.button, texts.buttonRu));
    }
}

QList<int> FirstSteps::cardRows() const
{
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
    if (m_arranged && narrow == m_narrow)
        return;
    m_arranged = true;
    m_narrow = narrow;
    for (GoalCard *card : m_cards)
        m_grid->removeWidget(card);
    const int perRow = narrow ? 1 : 2;
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / perRow, i % perRow);
    for (int column = 0; column < 2; ++column)
        m_grid->setColumnStretch(column, column < perRow ? 1 : 0);
    m_buttons->removeWidget(m_main);
    m_buttons->removeWidget(m_later);
    if (narrow) {
        m_main->setMinimumWidth(0);
        m_buttons->setVerticalSpacing(stackedGap);
        m_buttons->addWidget(m_main, 0, 0);
        m_buttons->addWidget(m_later, 1, 0);
        m_buttons->setColumnStretch(2, 0);
    } else {
        m_main->setMinimumWidth(mainButtonMin);
        m_buttons->setHorizontalSpacing(buttonGap);
        m_buttons->addWidget(m_main, 0, 0);
        m_buttons->addWidget(m_later, 0, 1);
        m_buttons->setColumnStretch(2, 1);
    }
}
