/*
 * Builds the games settings: four privacy switches whose flips become drafts, the game seen now or
 * a question about it, and the hidden games. refresh() brings state back to the widgets; it runs
 * on changes of the workspace, preferences, game watch or drafts, sets the switches and rebuilds
 * both row areas from nothing. Because the radio buttons vanish with a rebuild, the chosen
 * candidate lives in m_pick and the program it belongs to in m_pickFor. Hiding a game and
 * answering go to the store and the watch, and the page redraws from the change signals.
 */
#include "ui/settings/games_page.h"

#include "api/detach.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_store.h"
#include "state/games/game_watch.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/games/game_icon.h"
#include "ui/games/game_picker.h"
#include "ui/games/game_texts.h"
#include "ui/games/game_tile.h"
#include "ui/games/library_entry.h"
#include "ui/settings/drafts.h"
#include "ui/settings/setting_row.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/toggle_switch.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace settings_metrics;

namespace {

constexpr int kTile = 48;
constexpr int kHiddenTile = 32;
constexpr int kHiddenRow = 40;
constexpr int kCandidateTile = 24;
constexpr int kBoxPadding = 12;
constexpr tokens::TextStyle kCaption = tokens::labelMedium.withWeight(tokens::semiBold);
constexpr qreal kCaptionSpacing = 0.48;

// The small upper-case heading of the page's sections.
QLabel *caption(const QString &text, QWidget *parent)
{
    // Capitals follow the language of the interface, since letters such as the Turkish i have
    // their own.
    ThemedLabel *label = settingsLabel(QLocale(L10n::of().localeName()).toUpper(text), kCaption, &TarvolinPalette::textMuted, parent);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, kCaptionSpacing);
    label->setFont(font);
    return label;
}

QFrame *box(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    setLook(frame, looks::card);
    return frame;
}

// A 48-pixel square with the gamepad icon.
QLabel *gamepadSquare(QWidget *parent)
{
    auto *square = new QLabel(parent);
    square->setFixedSize(kTile, kTile);
    square->setAlignment(Qt::AlignCenter);
    // Drawn in the theme's colour of this moment at half the tile, 48 / 2 = 24 pixels.
    square->setPixmap(TarvolinIcon::pixmap(QStringLiteral("gamepad"), kTile / 2, TarvolinTheme::paletteOf(parent).textMuted));
    return square;
}

QWidget *nameLine(const QString &name, QWidget *parent)
{
    return new ElidedLabel(name, rowTitle, &TarvolinPalette::text, parent);
}

// Empties the layout from the front until takeAt() returns null. Only widgets are taken apart
// here, so rows must be added as widgets, not as nested layouts.
void clear(QVBoxLayout *rows)
{
    while (QLayoutItem *item = rows->takeAt(0)) {
        // The rows go out of sight and out of the page now; a row's own button may be what
        // rebuilt them, so they are deleted later.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() passes the item to the caller; deleting it leaves the widget itself to
        // deleteLater().
        delete item;
    }
}

} // namespace

GamesPage::GamesPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_ws(workspace)
{
    const L10n &l10n = L10n::of();
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *body = new SettingsBody(this);
    fill->addWidget(body);
    body->add(settingsLabel(l10n.tarvolinSeesTheGames(), note, &TarvolinPalette::textSecondary, this));
    body->addSpace(mediumGap);

    // Adds a switch with its row and returns both, because the hours row must later be hidden as a
    // whole. The edit comes from clicked; refresh() moves the switches with setChecked(), which
    // must not count as an edit. The initial false is replaced by refresh() at the constructor's
    // end.
    const auto makeSwitch = [&](const QString &title, const QString &subtitle, const QString &key,
                                std::function<void(bool)> onFlip) {
        auto *toggle = new ToggleSwitch(false, title);
        toggle->setObjectName(key);
        connect(toggle, &ToggleSwitch::clicked, this, std::move(onFlip));
        auto *row = new SettingRow(title, subtitle, toggle);
        body->add(row);
        return std::pair{toggle, row};
    };
    Workspace &ws = m_ws;
    // Makes the handler for one privacy field from two member pointers: `field` reads the stored
    // value in Me, `change` names the matching optional in PrivacyChanges. The pair must belong
    // together, or a flip would be compared with one setting and saved to another.
    const auto flip = [this, &ws](const QString &key, bool Me::*field, std::optional<bool> PrivacyChanges::*change) {
        return [this, &ws, key, field, change](bool on) {
            Drafts::change<bool>(this, key, on,
                                 [&ws, change](bool value) {
                                     // Only the flipped field is assigned, so each switch is saved
                                     // on its own.
                                     PrivacyChanges changes;
                                     changes.*change = value;
                                     return ws.profile().setPrivacy(changes);
                                 },
                                 ws.account().me().*field);
            // Called directly because the page may stand outside any Drafts, and then no changed
            // signal of theirs arrives.
            refresh();
        };
    };
    m_showGame = makeSwitch(l10n.showWhatIPlay(), l10n.inTheProfileCardAndMemberList(), showGameKey(),
                            flip(showGameKey(), &Me::showGame, &PrivacyChanges::showGame)).first;
    body->addSpace(sectionGap);
    body->addDivider();
    body->add(caption(l10n.nowPlayingCaption(), this));
    body->addSpace(gap);
    m_now = new QWidget(this);
    m_nowRows = new QVBoxLayout(m_now);
    m_nowRows->setContentsMargins(0, 0, 0, 0);
    m_nowRows->setSpacing(gap);
    body->add(m_now);
    body->addSpace(sectionGap);
    m_hidden = new QWidget(this);
    m_hiddenRows = new QVBoxLayout(m_hidden);
    // The gap below the hidden games is part of this widget, so it vanishes with them when the
    // list is empty.
    m_hiddenRows->setContentsMargins(0, 0, 0, sectionGap);
    m_hiddenRows->setSpacing(0);
    body->add(m_hidden);
    body->addDivider();
    body->add(caption(l10n.gameLibrary(), this));
    body->addSpace(gap);
    auto *library = new LibraryEntry(m_ws, std::nullopt, this);
    body->add(library);
    body->addSpace(sectionGap);
    body->addDivider();
    m_recordPlay = makeSwitch(l10n.recordTimeInGames(), l10n.howLongAGameWasOpen(), recordPlayKey(),
                              flip(recordPlayKey(), &Me::recordPlay, &PrivacyChanges::recordPlay)).first;
    m_shareCommon = makeSwitch(l10n.showFriendsCommonGames(), l10n.onlyGamesYouBothHave(), shareCommonKey(),
                               flip(shareCommonKey(), &Me::shareCommon, &PrivacyChanges::shareCommon)).first;
    // Both halves are kept: refresh() needs the row to hide it while common games are not shared.
    std::tie(m_shareHours, m_hoursRow) = makeSwitch(l10n.showFriendsMyHours(), l10n.onlyInGamesYouBothHave(), shareHoursKey(),
                                                    flip(shareHoursKey(), &Me::shareHours, &PrivacyChanges::shareHours));

    // Renews the played time; fillNow() starts it only while a current game is shown.
    m_minute.setInterval(std::chrono::minutes(1));
    connect(&m_minute, &QTimer::timeout, this, &GamesPage::fillNow);
    connect(&m_ws, &Workspace::changed, this, &GamesPage::refresh);
    connect(&m_ws.preferences(), &Preferences::changed, this, &GamesPage::refresh);
    connect(&m_ws.games(), &GameWatch::changed, this, &GamesPage::refresh);
    if (Drafts *drafts = Drafts::maybeOf(parent))
        connect(drafts, &Drafts::changed, this, &GamesPage::refresh);
    refresh();
}

QString GamesPage::showGameKey()
{
    return QStringLiteral("showGame");
}

// The row's title doubles as its key, so it has to differ from the other keys on the page.
QString GamesPage::recordPlayKey()
{
    return L10n::of().recordTimeInGames();
}

QString GamesPage::shareCommonKey()
{
    return L10n::of().showFriendsCommonGames();
}

QString GamesPage::shareHoursKey()
{
    return L10n::of().showFriendsMyHours();
}

// Only remembers the choice; nothing is redrawn, as the radio button already shows it. An empty id
// stands for picking another game from the catalogue.
void GamesPage::choose(const QString &gameId)
{
    m_pick = gameId;
}

void GamesPage::refresh()
{
    const Me &me = m_ws.account().me();
    m_showGame->setChecked(Drafts::shown(this, showGameKey(), me.showGame));
    m_recordPlay->setChecked(Drafts::shown(this, recordPlayKey(), me.recordPlay));
    // Taken as shown, pending edits included, so the hours row appears or goes at the flip and not
    // at the save. Hiding it leaves its own value alone.
    const bool common = Drafts::shown(this, shareCommonKey(), me.shareCommon);
    m_shareCommon->setChecked(common);
    m_shareHours->setChecked(Drafts::shown(this, shareHoursKey(), me.shareHours));
    m_hoursRow->setVisible(common);
    fillNow();
    fillHidden();
}

// An open question comes before a current game, and only the current game needs the minute timer.
void GamesPage::fillNow()
{
    clear(m_nowRows);
    const GameWatch &watch = m_ws.games();
    const L10n &l10n = L10n::of();
    if (watch.question()) {
        m_minute.stop();
        m_nowRows->addWidget(whichGame());
        m_nowRows->addWidget(settingsLabel(l10n.theChoiceStaysHere(), note, &TarvolinPalette::textMuted, m_now));
        return;
    }
    // With no question left the pick is forgotten, so if the same program asks again it starts
    // from the first candidate.
    m_pickFor.clear();
    if (!watch.current()) {
        m_minute.stop();
        QFrame *frame = box(m_now);
        frame->setObjectName(QStringLiteral("noGameSeen"));
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
        row->setSpacing(mediumGap);
        row->addWidget(gamepadSquare(frame));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(smallGap);
        lines->addWidget(settingsLabel(l10n.noGameSeen(), rowTitle, &TarvolinPalette::text, frame));
        lines->addWidget(settingsLabel(l10n.startAGameItShowsUp(), note, &TarvolinPalette::textSecondary, frame));
        row->addLayout(lines, 1);
        m_nowRows->addWidget(frame);
        return;
    }
    // Left alone when running: refreshes come through here too, and restarting it would push the
    // next tick a full minute away.
    if (!m_minute.isActive())
        m_minute.start();
    m_nowRows->addWidget(currentGame());
}

// May be called only while the watch has a current game, since the optional is read unchecked;
// fillNow() makes sure of that.
QWidget *GamesPage::currentGame()
{
    const L10n &l10n = L10n::of();
    const SeenGame &game = *m_ws.games().current();
    const bool hidden = m_ws.preferences().hiddenGames().contains(game.name);
    QFrame *frame = box(m_now);
    frame->setObjectName(QStringLiteral("currentGame"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    row->setSpacing(mediumGap);
    auto *tile = new GameTile(game.name, kTile, !hidden, frame);
    tile->setObjectName(QStringLiteral("currentGameTile"));
    row->addWidget(tile);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(smallGap);
    lines->addWidget(nameLine(game.name, frame));
    // Both times are compared as instants, so a start at 12:00:00 UTC read at 12:01:30 UTC gives
    // 90 seconds.
    const auto played = std::chrono::seconds(game.since.secsTo(QDateTime::currentDateTimeUtc()));
    QLabel *time = settingsLabel(l10n.playingFor(playedFor(l10n, played)), note, &TarvolinPalette::textSecondary, frame);
    time->setObjectName(QStringLiteral("playingFor"));
    lines->addWidget(time);
    row->addLayout(lines, 1);
    // Copied for the handler, because the watch may have moved to another game by the time of the
    // click.
    const QString name = game.name;
    QPushButton *button = nullptr;
    if (hidden) {
        button = new QPushButton(l10n.showGameAgain(), frame);
    } else {
        button = new QPushButton(l10n.dontShowThisGame(), frame);
        TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("eye-off")));
        setLook(button, looks::outlined);
    }
    button->setObjectName(QStringLiteral("hideCurrentGame"));
    // `hidden` is the state when the button was made, so a click asks for the opposite: hidden
    // true calls hide(name, false).
    connect(button, &QPushButton::clicked, this, [this, name, hidden] { hide(name, !hidden); });
    row->addWidget(button);
    return frame;
}

// Requires an open question. The frame is rebuilt at each refresh, so the checked button is
// restored from m_pick: with candidates a and b and m_pick b, the second is checked again.
QWidget *GamesPage::whichGame()
{
    const L10n &l10n = L10n::of();
    const GameQuestion &question = *m_ws.games().question();
    // A new program's question starts again from its first candidate.
    if (m_pickFor != question.exe) {
        m_pickFor = question.exe;
        // Without candidates the pick is empty, which checks the catalogue entry below.
        m_pick = question.candidates.isEmpty() ? QString() : question.candidates.first().id;
    }
    QFrame *frame = box(m_now);
    frame->setObjectName(QStringLiteral("whichGame"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    column->setSpacing(mediumGap);
    auto *header = new QHBoxLayout;
    header->setSpacing(mediumGap);
    header->addWidget(gamepadSquare(frame));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(smallGap);
    lines->addWidget(settingsLabel(l10n.whichGameIsThis(), rowTitle, &TarvolinPalette::text, frame));
    lines->addWidget(settingsLabel(l10n.fitsSeveralGames(question.exe), note, &TarvolinPalette::textSecondary, frame));
    header->addLayout(lines, 1);
    column->addLayout(header);
    auto *group = new QButtonGroup(frame);
    for (const GameCandidate &candidate : question.candidates) {
        auto *entry = new QHBoxLayout;
        entry->setSpacing(gap);
        auto *radio = new QRadioButton(frame);
        radio->setObjectName(QStringLiteral("candidate-") + candidate.id);
        radio->setAccessibleName(candidate.name);
        // Set before the signal is connected, so restoring the choice does not report one.
        radio->setChecked(candidate.id == m_pick);
        group->addButton(radio);
        const QString id = candidate.id;
        connect(radio, &QRadioButton::toggled, this, [this, id](bool on) {
            if (on)
                choose(id);
        });
        entry->addWidget(radio);
        entry->addWidget(new CatalogGameIcon(m_ws.catalog(), candidate.id, candidate.name, kCandidateTile, frame));
        entry->addWidget(nameLine(candidate.name, frame), 1);
        column->addLayout(entry);
    }
    auto *another = new QRadioButton(l10n.anotherGameFromCatalog(), frame);
    another->setObjectName(QStringLiteral("candidate-catalog"));
    another->setChecked(m_pick.isEmpty());
    group->addButton(another);
    connect(another, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            choose(QString());
    });
    column->addWidget(another);
    auto *buttons = new QHBoxLayout;
    auto *remember = new QPushButton(l10n.rememberGame(), frame);
    remember->setObjectName(QStringLiteral("rememberGame"));
    setLook(remember, looks::filled);
    auto *later = new QPushButton(l10n.notNow(), frame);
    later->setObjectName(QStringLiteral("notNow"));
    buttons->addWidget(remember);
    buttons->addWidget(later);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(remember, &QPushButton::clicked, this, [this] {
        // Read at the click, so it holds the latest choice. An empty one needs the picker before
        // there is an answer.
        if (m_pick.isEmpty())
            m_tasks.start([this] { return answerFromCatalog(); }, QStringLiteral("games page: pick a game"));
        else
            answer(m_pick);
    });
    // The answer goes out without an id, unlike an empty pick, which leads to the catalogue.
    connect(later, &QPushButton::clicked, this, [this] { answer(std::nullopt); });
    return frame;
}

void GamesPage::fillHidden()
{
    clear(m_hiddenRows);
    // A copy, so sorting for display leaves the order of the preferences alone.
    QStringList names = m_ws.preferences().hiddenGames();
    m_hidden->setVisible(!names.isEmpty());
    if (names.isEmpty())
        return;
    std::sort(names.begin(), names.end());
    const L10n &l10n = L10n::of();
    m_hiddenRows->addWidget(caption(l10n.hiddenGames(), m_hidden));
    for (const QString &name : std::as_const(names)) {
        auto *line = new QWidget(m_hidden);
        line->setObjectName(QStringLiteral("hiddenGame"));
        line->setAccessibleName(name);
        line->setFixedHeight(kHiddenRow);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(mediumGap);
        row->addWidget(new GameTile(name, kHiddenTile, false, line));
        row->addWidget(nameLine(name, line), 1);
        auto *show = new QPushButton(l10n.showGameAgain(), line);
        connect(show, &QPushButton::clicked, this, [this, name] { hide(name, false); });
        row->addWidget(show);
        m_hiddenRows->addWidget(line);
    }
}

// Draws nothing itself; the rows follow when a connected change signal runs refresh().
void GamesPage::hide(const QString &name, bool hidden)
{
    m_ws.gameStore().hideGame(name, hidden);
}

QCoro::Task<> GamesPage::answerFromCatalog()
{
    QPointer<GamesPage> self(this);
    // Taken before the wait, as fillNow() may clear or replace m_pickFor while the picker is open.
    const QString exe = m_pickFor;
    const std::optional<QString> picked = co_await pickCatalogGame(this, m_ws.catalog());
    // Closed without a choice, or the page or its question gone meanwhile: the question stays.
    if (!self || !picked)
        co_return;
    const std::optional<GameQuestion> &question = m_ws.games().question();
    // If program A asked and B is asking by now, the picked game would go to the wrong program, so
    // it is dropped.
    if (question && question->exe == exe)
        answer(*picked);
}

void GamesPage::answer(std::optional<QString> gameId)
{
    const std::optional<GameQuestion> &question = m_ws.games().question();
    // The question may have been settled since the buttons were made.
    if (!question)
        return;
    // The watch outlives the page; its answer must not be cut short when the page closes.
    detach(m_ws.games().answer(question->exe, std::move(gameId)), QStringLiteral("games page: answer"));
}

} // namespace tarvolin
