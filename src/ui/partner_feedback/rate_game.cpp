/*
 * Builds the page that rates one played game: an impression of the whole game, marks for one
 * person at a time and, where reviews are on, a public review of that person. The constructor
 * makes the lasting widgets, and refresh then writes texts, visibility and enabling from the
 * fields after each step. m_game is the stored side, while m_marks and the review field hold the
 * draft for the person m_who names. Answers go to the feedback store as tasks, and its changed
 * signal brings the game back through followStore and setGame.
 */
#include "ui/partner_feedback/rate_game.h"

#include "api/models/wire_enums.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/graphemes.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "ui/actions/report_actions.h"
#include "ui/common/avatar.h"
#include "ui/common/confirm.h"
#include "ui/common/icon_action.h"
#include "ui/common/panel_header.h"
#include "ui/common/themed_icon.h"
#include "ui/common/wrap_layout.h"
#include "ui/games/game_texts.h"
#include "ui/menus/show_actions.h"
#include "ui/partner_feedback/partner_choice.h"
#include "ui/partner_profile/partner_check.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_widgets.h"
#include "ui/settings/settings_text.h"
#include "ui/text/partner_words.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

namespace {

// The label and accessible name from reviewUpTo300 speak of the same number, so the two have to
// change together.
constexpr int kReviewLimit = 300;
constexpr int kPadding = 16;
constexpr int kSectionGap = 20;
constexpr int kGap = 8;
constexpr int kGameIcon = 44;
constexpr tokens::TextStyle kSectionTitle{16, 1.5, tokens::bold};
constexpr tokens::TextStyle kGameName = tokens::labelLarge.withWeight(tokens::bold);

QLabel *line(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*colour, QWidget *parent)
{
    return settingsLabel(text, style, colour, parent);
}

// A "check" in the success colour beside a word.
QWidget *doneLine(const QString &text, QLabel *&label, QWidget *parent)
{
    // The holder is the result and the label comes back through the reference. A caller that keeps
    // just the label shows or hides the whole line, icon included, through the label's
    // parentWidget().
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ThemedIcon(QStringLiteral("check"), 16, &TarvolinPalette::successText, holder));
    label = line(text, tokens::labelLarge, &TarvolinPalette::successText, holder);
    row->addWidget(label, 1);
    return holder;
}

} // namespace

// The order counts twice: for the chips that follow the first marks, and for the list that save
// sends. A key missing here is not sent by save, even when m_marks holds it.
const QStringList &markVocabulary()
{
    static const QStringList keys{
        QStringLiteral("talkative"),  QStringLiteral("friendly"),    QStringLiteral("patient"),
        QStringLiteral("reliable"),   QStringLiteral("initiative"),  QStringLiteral("cooperation"),
        QStringLiteral("helpful"),    QStringLiteral("respect"),     QStringLiteral("experience"),
        QStringLiteral("coordination"), QStringLiteral("pace")};
    return keys;
}

// These chips show from the start and the others after "More". Each key has to be in
// markVocabulary too, or save would leave it out.
const QStringList &firstMarks()
{
    static const QStringList keys{QStringLiteral("helpful"), QStringLiteral("friendly"), QStringLiteral("reliable")};
    return keys;
}

QString leftText(const L10n &l10n, const QDateTime &deadline, const QDateTime &now)
{
    // Whole minutes, held to 1..120: a deadline already passed reads as 1 minute and a distant one
    // as 2 hours 0 minutes. With 5430 seconds left the division gives 90, shown as 1 hour 30
    // minutes.
    const qint64 minutes = std::clamp<qint64>(now.secsTo(deadline) / 60, 1, 120);
    if (minutes < 60)
        return l10n.minutesLeft(QString::number(minutes));
    return l10n.hoursMinutesLeft(QString::number(minutes / 60), QString::number(minutes % 60));
}

RateGame::RateGame(Workspace &workspace, PlayedGame game, std::function<void()> onBack, std::function<void()> onClose,
                   ReportActions *reports, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_game(std::move(game)), m_onBack(std::move(onBack)), m_reports(reports)
{
    const L10n &l10n = L10n::of();
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    // The page opens on the first person with their stored marks as the draft, so draft and store
    // start equal and the save button stays disabled until a mark is toggled.
    if (!m_game.people.isEmpty()) {
        const RatedPerson &first = m_game.people.first();
        m_who = first.id;
        m_marks = QSet<QString>(first.marks.cbegin(), first.marks.cend());
    }
    // The full list opens at once when a stored mark lies outside the first three: with "helpful"
    // and "pace" stored, "pace" would otherwise be ticked but hidden.
    m_allMarks = std::any_of(m_marks.cbegin(), m_marks.cend(), [](const QString &key) { return !firstMarks().contains(key); });

    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    auto *back = new IconAction(QStringLiteral("back"), l10n.back(), [this] { m_onBack(); }, palette.text);
    QList<QWidget *> actions;
    if (!m_game.people.isEmpty()) {
        auto *menu = new IconAction(QStringLiteral("more"), l10n.moreActions(), [this] { openMenu(); }, palette.textSecondary);
        m_menu = menu;
        actions << menu;
    }
    // onClose serves this button alone and moves into its lambda, while onBack stays a member
    // because block calls it too. Both are called without a test, so the caller has to set them.
    actions << new IconAction(QStringLiteral("close"), l10n.close(), [onClose = std::move(onClose)] { onClose(); },
                              palette.textSecondary);
    fill->addWidget(new PanelHeader(l10n.rateTheGame(), back, actions, this));
    // followStore ends in refresh, which needs the widgets made below, so nothing in the rest of
    // the constructor may make the store emit changed.
    connect(&m_ws.feedback(), &GameFeedback::changed, this, &RateGame::followStore);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    scroll->setWidget(content);
    fill->addWidget(scroll, 1);

    // The game.
    auto *gameRow = new QHBoxLayout;
    gameRow->setSpacing(12);
    gameRow->addWidget(new PartnerGameIcon(m_ws, m_game.gameId, kGameIcon, false, {}, {}, content), 0, Qt::AlignTop);
    auto *gameTexts = new QVBoxLayout;
    gameTexts->setSpacing(2);
    gameTexts->addWidget(line(partnerGameTitle(m_ws, m_game.gameId, l10n), kGameName, &TarvolinPalette::text, content));
    m_gameLine = line(QString(), tokens::bodySmall, &TarvolinPalette::textSecondary, content);
    gameTexts->addWidget(m_gameLine);
    gameRow->addLayout(gameTexts, 1);
    column->addLayout(gameRow);

    const auto section = [&](QLabel *&title, const QString &text) {
        // The column's own spacing of 8 is added as well, so a spacer of 20 - 8 = 12 puts the
        // heading 20 pixels below what precedes it.
        column->addSpacing(kSectionGap - kGap);
        title = line(text, kSectionTitle, &TarvolinPalette::text, content);
        column->addWidget(title);
    };
    QLabel *impressionTitle = nullptr;
    section(impressionTitle, l10n.wouldYouPlayTogetherAgain());
    auto *choices = new QHBoxLayout;
    choices->setSpacing(kGap);
    m_again = new PartnerChoice(QStringLiteral("helpful"), l10n.gladly(), {}, false,
                                [this] { impress(QStringLiteral("again")); }, content);
    m_notMine = new PartnerChoice(QStringLiteral("close"), l10n.notMyCompany(), {}, false,
                                  [this] { impress(QStringLiteral("not_my_company")); }, content);
    choices->addWidget(m_again, 1);
    choices->addWidget(m_notMine, 1);
    column->addLayout(choices);

    if (m_game.people.isEmpty()) {
        // Nobody else was in the game: there is no one to mark, block or report.
        column->addSpacing(kSectionGap - kGap);
        m_nobody = line(l10n.nobodyToMark(), tokens::labelLarge, &TarvolinPalette::textSecondary, content);
        column->addWidget(m_nobody);
        column->addStretch(1);
        // Still needed on this short page: it fills the game line and selects the impression tile,
        // then returns early because there is no person.
        refresh();
        return;
    }

    // Whom to mark.
    m_whom = new QWidget(content);
    m_whomColumn = new QVBoxLayout(m_whom);
    m_whomColumn->setContentsMargins(0, kSectionGap - kGap, 0, 0);
    m_whomColumn->setSpacing(kGap);
    m_whomColumn->addWidget(line(l10n.whomToMark(), kSectionTitle, &TarvolinPalette::text, m_whom));
    column->addWidget(m_whom);
    buildPeople();

    // The marks.
    section(m_markTitle, QString());
    column->addWidget(line(l10n.markOneQualitySeveralOrNone(), tokens::bodySmall, &TarvolinPalette::textSecondary, content));
    auto *chips = new QWidget(content);
    auto *wrap = new WrapLayout(kGap, chips, WrapLayout::Rows::Start);
    // The first marks lead and the rest follow in vocabulary order, so opening the full list
    // leaves the three chips already on show in their places.
    QStringList order = firstMarks();
    for (const QString &key : markVocabulary()) {
        if (!order.contains(key))
            order.append(key);
    }
    for (const QString &key : order) {
        auto *chip = new PartnerCheck(traitWord(l10n, key), false, [this, key] { toggleMark(key); }, chips);
        // The object name carries the key: refresh and markCheck tell the chips apart by it, just
        // as the people's chips carry the person's id.
        chip->setObjectName(key);
        wrap->addWidget(chip);
        m_markChecks.append(chip);
    }
    auto *more = new QPushButton(l10n.more(), chips);
    connect(more, &QPushButton::clicked, this, [this] {
        // Nothing here turns this off again, so the full list stays open when the user moves on to
        // another person.
        m_allMarks = true;
        refresh();
    });
    m_more = more;
    wrap->addWidget(more);
    column->addWidget(chips);
    auto *lock = new QHBoxLayout;
    lock->setSpacing(6);
    lock->addWidget(new ThemedIcon(QStringLiteral("lock"), 14, &TarvolinPalette::textMuted, content), 0, Qt::AlignTop);
    lock->addWidget(line(l10n.seenOnlyByTheSystem(), tokens::bodySmall, &TarvolinPalette::textSecondary, content), 1);
    column->addLayout(lock);
    m_saveFailedLine = line(l10n.notSavedCheckTheConnection(), tokens::bodySmall, &TarvolinPalette::warning, content);
    column->addWidget(m_saveFailedLine);
    QLabel *savedText = nullptr;
    QWidget *saved = doneLine(l10n.saved(), savedText, content);
    m_savedLine = savedText;
    column->addWidget(saved);
    auto *saveButton = new QPushButton(content);
    setLook(saveButton, looks::filled);
    connect(saveButton, &QPushButton::clicked, this, [this] { m_tasks.start([&] { return save(); }, QStringLiteral("feedback: marks")); });
    m_saveButton = saveButton;
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(saveButton);
    saveRow->addStretch(1);
    column->addLayout(saveRow);

    // The public review.
    if (m_ws.account().reviewsOn()) {
        // The setting is read once, at construction. Without reviews neither m_reviewSection nor
        // m_review is made, which is what pick, publish and refresh test for.
        m_reviewSection = new QWidget(content);
        auto *review = new QVBoxLayout(m_reviewSection);
        review->setContentsMargins(0, kSectionGap - kGap, 0, 0);
        review->setSpacing(kGap);
        m_reviewTitle = line(QString(), kSectionTitle, &TarvolinPalette::text, m_reviewSection);
        review->addWidget(m_reviewTitle);
        m_reviewHint = line(QString(), tokens::bodySmall, &TarvolinPalette::textSecondary, m_reviewSection);
        review->addWidget(m_reviewHint);
        review->addWidget(line(l10n.reviewUpTo300(), tokens::labelMedium, &TarvolinPalette::textSecondary, m_reviewSection));
        m_review = new QPlainTextEdit(m_reviewSection);
        m_review->setAccessibleName(l10n.reviewUpTo300());
        m_review->setTabChangesFocus(true);
        const QFontMetrics metrics(m_review->font());
        // Room for three to six lines of text plus 24 pixels: a line spacing of 17 gives a height
        // from 75 to 126.
        m_review->setMinimumHeight(3 * metrics.lineSpacing() + 24);
        m_review->setMaximumHeight(6 * metrics.lineSpacing() + 24);
        GraphemeLimit::apply(m_review, kReviewLimit);
        // The stored comment goes in before textChanged is connected: the handler calls refresh,
        // which would reach for the preview and publish widgets that are not made yet.
        if (const RatedPerson *shown = person())
            m_review->setPlainText(shown->comment);
        connect(m_review, &QPlainTextEdit::textChanged, this, [this] {
            // An edit takes back the outcome of the last attempt, so the publish button returns in
            // place of the "published" line, or loses its "retry" wording.
            m_published = false;
            m_publishFailed = false;
            refresh();
        });
        review->addWidget(m_review);
        m_reviewPreview = new QWidget(m_reviewSection);
        auto *previewColumn = new QVBoxLayout(m_reviewPreview);
        previewColumn->setContentsMargins(0, 0, 0, 0);
        previewColumn->setSpacing(4);
        previewColumn->addWidget(line(l10n.thisIsHowTheReviewWillLook(), tokens::bodySmall, &TarvolinPalette::textSecondary, m_reviewPreview));
        auto *plate = new PartnerPlate(m_reviewPreview);
        auto *plateColumn = new QVBoxLayout(plate);
        plateColumn->setContentsMargins(12, 12, 12, 12);
        plateColumn->setSpacing(4);
        auto *head = new QHBoxLayout;
        head->setSpacing(kGap);
        const QString myName = m_ws.account().me().displayName;
        head->addWidget(new Avatar(AvatarLook{.name = myName, .size = 24}, plate));
        m_previewLine = line(myName + QStringLiteral(" · ") + partnerGameTitle(m_ws, m_game.gameId, l10n),
                             tokens::bodySmall.withWeight(tokens::semiBold), &TarvolinPalette::text, plate);
        head->addWidget(m_previewLine, 1);
        plateColumn->addLayout(head);
        m_previewText = line(QString(), tokens::labelLarge, &TarvolinPalette::text, plate);
        plateColumn->addWidget(m_previewText);
        previewColumn->addWidget(plate);
        review->addWidget(m_reviewPreview);
        m_publishFailedLine = line(l10n.notPublishedTryAgain(), tokens::bodySmall, &TarvolinPalette::warning, m_reviewSection);
        review->addWidget(m_publishFailedLine);
        QLabel *publishedText = nullptr;
        review->addWidget(doneLine(l10n.published(), publishedText, m_reviewSection));
        m_publishedLine = publishedText;
        auto *publish = new QPushButton(m_reviewSection);
        setLook(publish, looks::outlined);
        // `this->` is needed because the plain name `publish` means the button in this scope.
        connect(publish, &QPushButton::clicked, this, [this] { m_tasks.start([&] { return this->publish(); }, QStringLiteral("feedback: review")); });
        m_publishButton = publish;
        auto *publishRow = new QHBoxLayout;
        publishRow->addWidget(publish);
        publishRow->addStretch(1);
        review->addLayout(publishRow);
        column->addWidget(m_reviewSection);
    }
    column->addStretch(1);
    refresh();
}

void RateGame::followStore()
{
    // A reload brings the game anew, with what was just saved.
    for (const PlayedGame &game : m_ws.feedback().games()) {
        // When the store no longer lists this game, the page goes on with the copy it has.
        if (game.id == m_game.id) {
            setGame(game);
            return;
        }
    }
}

// Null only for a game without people. The pointer leads into m_game.people and is good until
// setGame replaces the game, so it must not be kept across a co_await or inside a menu action.
const RatedPerson *RateGame::person() const
{
    if (m_game.people.isEmpty())
        return nullptr;
    for (const RatedPerson &candidate : m_game.people) {
        if (candidate.id == m_who)
            return &candidate;
    }
    return &m_game.people.first();
}

QList<PartnerChoice *> RateGame::impressionChoices() const
{
    return {m_again, m_notMine};
}

// Null when no chip has this key, which is the case for every key in a game without other people.
PartnerCheck *RateGame::markCheck(const QString &key) const
{
    for (PartnerCheck *chip : m_markChecks) {
        if (chip->objectName() == key)
            return chip;
    }
    return nullptr;
}

void RateGame::setGame(PlayedGame game)
{
    // Only ids and names, in their order, count as a change, because the chips show nothing else;
    // new marks or comments leave the chips as they are. Sizes are compared first, which keeps
    // at(i) within both lists.
    const bool peopleChanged = [&] {
        if (game.people.size() != m_game.people.size())
            return true;
        for (qsizetype i = 0; i < game.people.size(); ++i) {
            if (game.people.at(i).id != m_game.people.at(i).id || game.people.at(i).name != m_game.people.at(i).name)
                return true;
        }
        return false;
    }();
    // The comparison has to come before this, as the old list is lost here. m_marks and the review
    // text are left alone, so a reload does not wipe an unsaved draft.
    m_game = std::move(game);
    if (peopleChanged && m_whom)
        buildPeople();
    refresh();
}

void RateGame::buildPeople()
{
    for (PartnerCheck *chip : std::as_const(m_people)) {
        // deleteLater keeps the chip alive until the event loop runs again, so it is hidden now to
        // leave the screen at once. Clearing m_people then keeps refresh away from it.
        chip->hide();
        chip->deleteLater();
    }
    m_people.clear();
    // A game of one other person needs no choice of whom.
    m_whom->setVisible(m_game.people.size() > 1);
    if (m_game.people.size() <= 1)
        return;
    // Item 0 is the heading and item 1 the holder of the previous chips. On the first build there
    // is no item 1 and itemAt gives null.
    if (QLayoutItem *old = m_whomColumn->itemAt(1); old && old->widget())
        old->widget()->deleteLater();
    auto *chips = new QWidget(m_whom);
    auto *wrap = new WrapLayout(kGap, chips, WrapLayout::Rows::Start);
    for (const RatedPerson &candidate : std::as_const(m_game.people)) {
        // The lambda keeps its own copy of the id, because setGame can replace m_game.people while
        // the chips stay.
        const QString id = candidate.id;
        auto *chip = new PartnerCheck(candidate.name, false, [this, id] { pick(id); }, chips);
        chip->setObjectName(id);
        wrap->addWidget(chip);
        m_people.append(chip);
    }
    m_whomColumn->addWidget(chips);
}

void RateGame::pick(const QString &id)
{
    // The stored marks of the new person replace the draft, so marks ticked for the previous one
    // and not saved are dropped.
    m_who = id;
    const RatedPerson *shown = person();
    m_marks = shown ? QSet<QString>(shown->marks.cbegin(), shown->marks.cend()) : QSet<QString>();
    // A saved mark beyond the first three is never left out of sight.
    m_allMarks = m_allMarks || std::any_of(m_marks.cbegin(), m_marks.cend(), [](const QString &key) {
        return !firstMarks().contains(key);
    });
    // m_who and m_marks have to be the new person's by now: setPlainText emits textChanged, whose
    // handler calls refresh straight away.
    if (m_review)
        m_review->setPlainText(shown ? shown->comment : QString());
    // The outcomes shown so far were those of the previous person, so all four flags are cleared.
    m_saved = m_saveFailed = m_published = m_publishFailed = false;
    refresh();
}

void RateGame::toggleMark(const QString &key)
{
    // remove() tells whether the key was there: a ticked mark goes, and one that was not ticked is
    // added. m_saveFailed is left as it is, so the button still says "retry" after an edit.
    if (!m_marks.remove(key))
        m_marks.insert(key);
    m_saved = false;
    refresh();
}

void RateGame::impress(const QString &value)
{
    GameFeedback &feedback = m_ws.feedback();
    // The store gets a copy. m_game, and with it the selected tile, changes when the store's
    // changed signal brings the game with its new impression.
    PlayedGame game = m_game;
    // The call takes its arguments into its own frame.
    m_tasks.start([&] { return feedback.impression(std::move(game), value); }, QStringLiteral("feedback: impression"));
}

QCoro::Task<> RateGame::save()
{
    // Besides the button being disabled, the flag refuses a second save while the first is still
    // waiting.
    if (m_saving || !person())
        co_return;
    // The page can be closed during the wait, so after the co_await self is tested before any
    // member is touched.
    QPointer self(this);
    m_saving = true;
    m_saved = m_saveFailed = false;
    refresh();
    QStringList marks;
    // A QSet has no order of its own, so the vocabulary gives one: "pace" and "friendly" go out as
    // "friendly", "pace". With everything unticked an empty list is sent, which is how stored
    // marks are taken back.
    for (const QString &key : markVocabulary()) {
        if (m_marks.contains(key))
            marks.append(key);
    }
    GameFeedback &feedback = m_ws.feedback();
    const bool ok = co_await feedback.mark(m_game, m_who, marks);
    if (!self)
        co_return;
    m_saving = false;
    m_saved = ok;
    m_saveFailed = !ok;
    refresh();
}

QCoro::Task<> RateGame::publish()
{
    // Works like save, with its own flags, so marks and review can be on their way at the same
    // time and each shows its own outcome.
    if (m_publishing || !person() || !m_review)
        co_return;
    QPointer self(this);
    m_publishing = true;
    m_published = m_publishFailed = false;
    refresh();
    GameFeedback &feedback = m_ws.feedback();
    // Trimmed in the same way as in refresh, so what is sent is the text that was previewed and
    // compared with the stored comment.
    const QString text = m_review->toPlainText().trimmed();
    const bool ok = co_await feedback.review(m_game, m_who, text);
    if (!self)
        co_return;
    m_publishing = false;
    m_published = ok;
    m_publishFailed = !ok;
    refresh();
}

QCoro::Task<> RateGame::block()
{
    const RatedPerson *shown = person();
    if (!shown)
        co_return;
    const L10n &l10n = L10n::of();
    // Copied before the question opens, because `shown` points into m_game, which a reload may
    // replace while the user decides.
    const QString who = shown->id;
    QPointer self(this);
    const bool sure = co_await confirm(this, l10n.block(), l10n.blockPlayerText(shown->name), l10n.block());
    if (!self || !sure)
        co_return;
    // Taken while the page is known to exist. During the next waits it may go, so only ws and who
    // are used until self is tested again.
    Workspace &ws = m_ws;
    try {
        co_await ws.people().setRelationship(who, RelationshipKind::Blocked);
    } catch (...) {
        co_return;   // the page stays as it was
    }
    // The games are loaded again before the page goes back. Nothing follows m_onBack, since it may
    // lead to the removal of this page.
    co_await ws.feedback().load();
    if (self)
        m_onBack();
}

void RateGame::openMenu()
{
    const RatedPerson *shown = person();
    if (!shown || !m_menu)
        return;
    const L10n &l10n = L10n::of();
    ActionGroup group{MessageAction{.icon = QStringLiteral("block"), .label = l10n.block(),
                                    .action = [this] { m_tasks.start([&] { return block(); }, QStringLiteral("feedback: block")); },
                                    .danger = true}};
    // Reporting is offered when a ReportActions was given and it allows a report; blocking is in
    // the menu either way.
    if (m_reports && m_reports->canReport()) {
        // The id and title are copied because the action runs later, when `shown` may no longer
        // point at anything.
        const QString who = shown->id;
        const QString title = l10n.reportPerson(shown->name);
        group.append(MessageAction{.icon = QStringLiteral("report"), .label = l10n.report(),
                                   .action = [this, who, title] {
                                       m_reports->openReport(this, ReportKind::Account, {{QStringLiteral("account_id"), who}}, title);
                                   },
                                   .danger = true});
    }
    // The lower left corner of the button, in screen coordinates, so the menu opens beneath it.
    const QPoint at = m_menu->mapToGlobal(QPoint(0, m_menu->height()));
    QList<ActionGroup> groups{group};
    m_tasks.start([&] { return showActionMenu(this, at, std::move(groups)); }, QStringLiteral("feedback: menu"));
}

void RateGame::refresh()
{
    // Works in three stages: the game and its impression, which need no person, then the marks,
    // then the review if its section was made. It changes none of the page's fields itself, so it
    // can follow any step.
    const L10n &l10n = L10n::of();
    const QString when = QLocale(localeOf(l10n)).toString(m_game.endedAt, QStringLiteral("d MMM, HH:mm"));
    m_gameLine->setText(when + QStringLiteral(" · ") + leftText(l10n, m_game.deadline, QDateTime::currentDateTime()));
    m_again->setSelected(m_game.impression == u"again");
    m_notMine->setSelected(m_game.impression == u"not_my_company");
    const RatedPerson *shown = person();
    if (!shown)
        return;
    for (PartnerCheck *chip : std::as_const(m_people))
        chip->setTicked(chip->objectName() == m_who);
    m_markTitle->setText(l10n.whatYouNoticedPlayingWith(shown->name));
    for (PartnerCheck *chip : std::as_const(m_markChecks)) {
        chip->setVisible(m_allMarks || firstMarks().contains(chip->objectName()));
        chip->setTicked(m_marks.contains(chip->objectName()));
    }
    m_more->setVisible(!m_allMarks);
    const QSet<QString> saved(shown->marks.cbegin(), shown->marks.cend());
    // Two sets are compared, so order does not count: ticking a mark and unticking it again leaves
    // nothing to save.
    const bool changed = saved != m_marks;
    m_saveFailedLine->setVisible(m_saveFailed);
    // A good save is not enough: the line also waits until the stored marks equal the draft, and
    // the next edit brings the button back.
    const bool showSaved = m_saved && !changed;
    m_savedLine->parentWidget()->setVisible(showSaved);
    m_saveButton->setVisible(!showSaved);
    // The wording follows what is stored and not the draft: a failure gives "retry", no stored
    // marks "save", and some stored marks "replace".
    m_saveButton->setText(m_saveFailed ? l10n.retry()
                                       : (shown->marks.isEmpty() ? l10n.saveTheMarks() : l10n.replaceTheMarks()));
    // After a failure the button works without a further change, so that the same marks can be
    // sent again.
    m_saveButton->setEnabled(!m_saving && (changed || m_saveFailed));
    if (!m_reviewSection)
        return;
    m_reviewTitle->setText(l10n.aPublicReviewOf(shown->name));
    m_reviewHint->setText(l10n.separateFromTheMarks(shown->name));
    const QString text = m_review->toPlainText().trimmed();
    m_reviewPreview->setVisible(!text.isEmpty());
    m_previewText->setText(text);
    m_publishFailedLine->setVisible(m_publishFailed);
    m_publishedLine->parentWidget()->setVisible(m_published);
    m_publishButton->setVisible(!m_published);
    m_publishButton->setText(m_publishFailed ? l10n.retry()
                                             : (shown->comment.isEmpty() ? l10n.publishTheReview() : l10n.updateTheReview()));
    // The text has to be there and differ from the stored comment: with "Good team" stored, adding
    // a space at the end trims to the same text and leaves the button disabled.
    m_publishButton->setEnabled(!m_publishing && !text.isEmpty() && text != shown->comment);
}

} // namespace tarvolin
