/*
 * Lets a user set up or change a team search and saves the result. SetupForm holds the chosen
 * values and derives the rest from them, such as the seats taken and the summary; SearchSetup
 * draws it and writes each change straight back. Changes that alter what is shown rebuild the
 * whole body from the form, while the two text fields survive each rebuild and are moved into the
 * new body when needed. The main button leads through done() to the saving() coroutine, which
 * hands a draft to the team store and then calls back. A set onCreate switches the dialog to a
 * team in a new room, without a server or others present.
 */
#include "ui/game_search/search_setup.h"

#include "api/models/guild_view.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/store/account.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "state/teams/teams.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/common/tone_label.h"
#include "ui/games/game_poster.h"
#include "ui/teams/scope_picker.h"
#include "ui/teams/team_widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

namespace {

constexpr int kPadding = 24;
constexpr int kGap = 16;
// Width of the game column in the wide layout; the poster fills it, so this also sets the poster's
// height.
constexpr int kColumn = 232;
constexpr int kFormGap = 40;
constexpr int kFormMax = 600;
constexpr int kCountWidth = 132;
constexpr int kEntryLabel = 140;
constexpr int kSeat = 28;
// Counted in QString units, so a character outside the basic plane, such as many emoji, uses two.
constexpr int kTermsMax = 300;
// The count field takes two digits and so could say 99; typeCount() cuts the number to this.
constexpr int kMaxTyped = 16;

// Open leaves the switch for the last return, so a value outside the enum reads as open too.
QString entryWord(const L10n &l10n, SearchEntry entry)
{
    switch (entry) {
    case SearchEntry::Open:
        break;
    case SearchEntry::Request:
        return l10n.entryRequest();
    case SearchEntry::Invite:
        return l10n.entryInvite();
    }
    return l10n.entryOpen();
}

ToneLabel *small(const QString &text, QWidget *parent, QColor TarvolinPalette::*colour = &TarvolinPalette::textSecondary)
{
    return new ToneLabel(text, tokens::bodySmall, colour, parent);
}

} // namespace

// Fills the form from one of two sources. A kept search lends its settings even when it is no
// longer active, and the form then starts a new search with them; an active one makes this an
// edit. Without a kept search the form's defaults stand, and the scope depends on whether there is
// a server.
SetupForm SetupForm::of(const GameSearch *was, bool hasGuild, const QStringList &present, bool own)
{
    SetupForm form;
    form.own = own;
    form.hasGuild = hasGuild;
    if (was) {
        form.size = was->size;
        form.scope = was->scope;
        form.local = was->localEntry;
        form.outside = was->outsideEntry;
        form.terms = was->terms;
        form.termsRequired = was->termsRequired;
        form.goal = was->goal;
        form.voice = was->voiceRequired;
        form.hide = was->hideMembers;
    } else {
        form.scope = hasGuild ? SearchScope::Server : SearchScope::Everywhere;
    }
    // Sizes 2 to 5 have a segment each; anything else belongs in the typed field. A size of 8 sets
    // other and puts "8" into count, while a size of 4 leaves count untouched.
    form.other = form.size < 2 || form.size > 5;
    if (form.other)
        form.count = QString::number(form.size);
    form.editing = was && was->active;
    // An empty room counts as alone too, not just one with a single person.
    form.alone = present.size() < 2;
    // A running team takes its seats from occupied when that is known and from the roster
    // otherwise: occupied 4 with a roster of 3 gives 4. A new search starts with whoever is
    // present.
    if (form.editing)
        form.taken = was->occupied.value_or(was->roster.size());
    else
        form.taken = present.size();
    return form;
}

// Keeps the text as typed and derives the size beside it, so that the field is not rewritten under
// the user's hands. "7" gives 7, "40" gives 16, and an emptied field can't be read as a number and
// gives 0.
void SetupForm::typeCount(const QString &text)
{
    count = text;
    bool read = false;
    const int typed = text.toInt(&read);
    size = read ? std::clamp(typed, 0, kMaxTyped) : 0;
}

// Sums up the closed options in one line, in a fixed order: how players join, goal, microphone,
// hidden members, description. Parts left at their defaults add neither a word nor a separator;
// how players join is named in each case.
QString SetupForm::summary(const L10n &l10n) const
{
    const auto word = [&](SearchEntry entry) { return entryWord(l10n, entry).toLower(); };
    QStringList parts;
    // Without a server nobody is local, so the outside entry alone is named. With one, both
    // entries appear if outsiders see the search, else the local one.
    if (!hasGuild)
        parts << l10n.entrySummary(word(outside));
    else if (outsidersSeen())
        parts << l10n.yoursOthersSummary(word(local), word(outside));
    else
        parts << l10n.entrySummary(word(local));
    if (goal == TeamGoal::Chill)
        parts << l10n.goalChill().toLower();
    else if (goal == TeamGoal::Win)
        parts << l10n.goalWin().toLower();
    if (voice)
        parts << l10n.microphoneNeeded().toLower();
    if (hide)
        parts << l10n.hideMembers().toLower();
    // Trimmed as in draft(), so a description of nothing but spaces counts as none in both places.
    if (!terms.trimmed().isEmpty())
        parts << l10n.descriptionSet();
    return parts.join(QStringLiteral(" · "));
}

// With others in the room the game is first offered to them; someone alone has nobody to ask and
// starts the search directly.
QString SetupForm::mainLabel(const L10n &l10n) const
{
    if (editing)
        return l10n.save();
    return alone ? l10n.startSearch() : l10n.offerTheGame();
}

// Builds a fresh search from the form and leaves the kept one untouched, so a failed save loses
// nothing. For a new room the scope is Everywhere whatever the form says. Fields not set here stay
// as the constructor leaves them.
std::unique_ptr<GameSearch> SetupForm::draft(const QString &roomId, const QString &gameId, const QString &me) const
{
    auto search = std::make_unique<GameSearch>(roomId, gameId, me, own ? SearchScope::Everywhere : scope, size);
    search->localEntry = local;
    search->outsideEntry = outside;
    search->terms = terms.trimmed();
    search->termsRequired = termsRequired;
    search->goal = goal;
    search->voiceRequired = voice;
    search->hideMembers = hide;
    // The moment of this draft, in UTC, and not the start of the search being edited.
    search->startedAt = QDateTime::currentDateTimeUtc();
    return search;
}

// A kept search with an originId belongs to the server of that room, even when it is shown in
// another one; otherwise the room itself decides. Null means no server for the room, or one whose
// view is not at hand.
const GuildView *setupGuild(const Workspace &workspace, const GameSearch *was, const QString &roomId)
{
    const Servers &servers = workspace.servers();
    const std::optional<QString> guildId = servers.guildOf(was && was->originId ? *was->originId : roomId);
    return guildId ? servers.guildView(*guildId) : nullptr;
}

// Puts the viewer first and keeps the order of the others: B, me, C becomes me, B, C. The form
// relies on this when it dims all but the first. A viewer outside the voice is not added, so the
// list may start with someone else or be empty. For a new room the viewer stands alone, whoever
// shares a voice room with them now.
QStringList setupPresent(const Workspace &workspace, const QString &roomId, bool own)
{
    const QString &me = workspace.account().me().id;
    if (own)
        return {me};
    const QStringList inVoice = workspace.teams().present(roomId);
    QStringList present;
    if (inVoice.contains(me))
        present << me;
    for (const QString &id : inVoice) {
        if (id != me)
            present << id;
    }
    return present;
}

SearchSetup::SearchSetup(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("search-setup"));
    // The shared pointer keeps the search alive while the dialog is open. It is looked up once, so
    // the form is not overwritten when the room's search is replaced meanwhile.
    if (const auto *held = workspace.teams().roomSearches().find(m_in.room.id))
        m_was = *held;
    const bool own = bool(m_in.onCreate);
    m_form = SetupForm::of(m_was.get(), setupGuild(workspace, m_was.get(), m_in.room.id) && !own,
                           setupPresent(workspace, m_in.room.id, own), own);
    // A kept search may have brought its own scope into the form, and a new room has no server to
    // limit it to.
    if (own)
        m_form.scope = SearchScope::Everywhere;
    // Made once and not in rebuild(), since typing itself triggers a rebuild: a new field for each
    // digit would take away the one being typed in.
    m_countField = new QLineEdit(m_form.count, this);
    m_countField->setObjectName(QStringLiteral("setup-count"));
    m_countField->setMaxLength(2);
    // The pattern allows no digits at all, so the field can be cleared before another number is
    // typed.
    m_countField->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")),
                                                               m_countField));
    m_countField->setFixedWidth(kCountWidth);
    m_countField->hide();
    // textEdited reports the user's typing and not a setText() from code. The rebuild can run at
    // once here, unlike for the other controls, because the sender is moved out of the body and
    // not deleted with it.
    connect(m_countField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form.typeCount(text);
        rebuild();
    });
    m_termsField = new QPlainTextEdit(m_form.terms, this);
    m_termsField->setObjectName(QStringLiteral("setup-terms"));
    m_termsField->setPlaceholderText(L10n::of().termsHint());
    m_termsField->hide();
    connect(m_termsField, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_termsField->toPlainText();
        // Setting the shortened text fires textChanged again, and that inner call stores it; hence
        // the return. Pasting 310 units shortens the text to 300 in the first pass and keeps it in
        // the second.
        if (text.size() > kTermsMax) {
            text.truncate(kTermsMax);
            m_termsField->setPlainText(text);
            return;
        }
        // Needs no rebuild: the description appears elsewhere only in the summary, which is built
        // anew when the options are closed.
        m_form.terms = text;
    });
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
    connect(&workspace.catalog(), &GameData::cardsArrived, this, &SearchSetup::rebuild);
    rebuild();
}

// Moves the lasting fields out, deletes the body and builds it from the form again. It deletes
// nearly every control, so a handler of one of those must queue it and not call it directly.
void SearchSetup::rebuild()
{
    // Asked before anything moves, because a hidden widget loses the focus.
    const bool countFocus = m_countField->hasFocus();
    const bool termsFocus = m_termsField->hasFocus();
    // Both fields must return to the dialog before the body is deleted. As its children they would
    // be destroyed with it, and the two pointers would be left dangling.
    m_countField->setParent(this);
    m_countField->hide();
    m_termsField->setParent(this);
    m_termsField->hide();
    delete m_body;
    // The builders below parent their widgets to this body, so it has to exist before the first of
    // them runs.
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header());
    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    // The casts give both branches one type, as the conditional operator needs; the code below
    // then treats column and row alike.
    auto *columns = m_in.compact ? static_cast<QBoxLayout *>(new QVBoxLayout(content))
                                 : static_cast<QBoxLayout *>(new QHBoxLayout(content));
    columns->setContentsMargins(kPadding, 8, kPadding, kPadding);
    columns->setSpacing(m_in.compact ? kGap : kFormGap);
    // Comes without a parent and is given one here, so that it scrolls together with the form.
    QWidget *game = gameBlock();
    game->setParent(content);
    columns->addWidget(game, 0, Qt::AlignTop);
    auto *form = new QWidget(content);
    form->setMaximumWidth(kFormMax);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    formBody(column);
    column->addStretch(1);
    columns->addWidget(form, 1);
    outer->addWidget(scroll, 1);
    outer->addWidget(footer());
    if (countFocus && m_countField->isVisible())
        m_countField->setFocus();
    if (termsFocus && m_termsField->isVisible())
        m_termsField->setFocus();
}

// The compact bar starts with a way back to the choice of game and has no close icon. The wide one
// ends with the close icon and leaves changing the game to the button in gameBlock(). For a new
// room the title, icon and room text are replaced, as there is no room to name yet.
QWidget *SearchSetup::header()
{
    const L10n &l10n = L10n::of();
    const bool own = bool(m_in.onCreate);
    auto *bar = new QWidget(m_body);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(m_in.compact ? 8 : kPadding, 16, 16, 8);
    if (m_in.compact) {
        auto *back = new IconAction(QStringLiteral("chevron-left"), l10n.changeGame(), m_in.onChangeGame, {}, false, bar);
        back->setObjectName(QStringLiteral("setup-change-game"));
        row->addWidget(back, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new ToneLabel(own ? l10n.startATeam() : l10n.findPlayers(), tokens::titleLarge.withWeight(tokens::bold),
                                &TarvolinPalette::text, bar);
    title->setObjectName(QStringLiteral("setup-title"));
    texts->addWidget(title);
    auto *where = new QHBoxLayout;
    where->setSpacing(6);
    where->addWidget(new ThemedIcon(own ? QStringLiteral("plus") : QStringLiteral("volume"), 16,
                                    &TarvolinPalette::textSecondary, bar));
    auto *room = new ElidedLabel(own ? l10n.aNewTeamRoom() : m_in.room.name, tokens::bodySmall,
                                 &TarvolinPalette::textSecondary, bar);
    room->setObjectName(QStringLiteral("setup-room"));
    where->addWidget(room, 1);
    texts->addLayout(where);
    row->addLayout(texts, 1);
    if (!m_in.compact) {
        auto *close = new IconAction(QStringLiteral("close"), l10n.close(), m_in.onClose, {}, false, bar);
        close->setObjectName(QStringLiteral("setup-close"));
        row->addWidget(close, 0, Qt::AlignTop);
    }
    return bar;
}

// Shows the chosen game beside or above its name. Until the card is known the name is an ellipsis
// and a Bone of the poster's size holds the place; cardsArrived then rebuilds the dialog.
QWidget *SearchSetup::gameBlock()
{
    const L10n &l10n = L10n::of();
    const GameCard *card = m_ws.catalog().known(m_in.gameId);
    const QString name = card ? gameName(m_ws, m_in.gameId) : QStringLiteral("…");
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("setup-game"));
    QBoxLayout *layout = m_in.compact ? static_cast<QBoxLayout *>(new QHBoxLayout(block))
                                      : static_cast<QBoxLayout *>(new QVBoxLayout(block));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Both layouts keep the 2:3 shape: 48 by 72 when compact, 232 by 348 otherwise. Multiplying
    // before dividing keeps the integer result exact.
    const QSize poster = m_in.compact ? QSize(48, 72) : QSize(kColumn, kColumn * 3 / 2);
    const int radius = m_in.compact ? 5 : 10;
    if (card) {
        auto *art = new GamePoster(*card, radius, block);
        art->setFixedSize(poster);
        layout->addWidget(art, 0, Qt::AlignTop);
    } else {
        layout->addWidget(new Bone(poster.width(), poster.height(), radius, false, block), 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *title = new ToneLabel(name, tokens::bodyMedium.withWeight(tokens::bold), &TarvolinPalette::text, block);
    title->setObjectName(QStringLiteral("setup-game-name"));
    texts->addWidget(title);
    if (m_form.editing)
        texts->addWidget(small(l10n.ifYouChangeTheGame(), block));
    if (!m_in.compact) {
        auto *change = new QPushButton(l10n.changeGame(), block);
        change->setObjectName(QStringLiteral("setup-change-game"));
        setLook(change, looks::outlined);
        connect(change, &QPushButton::clicked, this, [this] {
            if (m_in.onChangeGame)
                m_in.onChangeGame();
        });
        texts->addWidget(change, 0, Qt::AlignLeft);
    }
    layout->addLayout(texts, 1);
    if (!m_in.compact)
        block->setFixedWidth(kColumn);
    return block;
}

// Takes over the content by giving it a parent, so callers pass widgets that have none. The error
// flag changes the note's colour and object name; with an empty note it has no effect.
QWidget *SearchSetup::section(const QString &title, QWidget *content, const QString &note, bool error)
{
    auto *box = new QWidget(m_body);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ToneLabel(title, tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, box));
    content->setParent(box);
    column->addWidget(content);
    if (!note.isEmpty()) {
        auto *said = small(note, box, error ? &TarvolinPalette::danger : &TarvolinPalette::textSecondary);
        said->setObjectName(error ? QStringLiteral("setup-error") : QStringLiteral("setup-note"));
        column->addWidget(said);
    }
    return box;
}

// Builds the sections in reading order: where to look, team size, further options. It reads the
// present people and the server anew at each build, while the seats taken were fixed when the form
// was made.
void SearchSetup::formBody(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    const bool own = bool(m_in.onCreate);
    const GuildView *guild = own ? nullptr : setupGuild(m_ws, m_was.get(), m_in.room.id);

    // Where to look.
    QWidget *where = nullptr;
    // The scope can be picked only for a new search in a room with a server. A running search
    // keeps the scope it has, and without a server there is one answer, so both get plain text.
    if (m_form.editing || !guild || own) {
        const bool server = m_form.editing ? m_form.scope == SearchScope::Server : false;
        where = new ToneLabel(server ? l10n.onThisServer() : l10n.allOfTarvolin(), tokens::labelLarge,
                              &TarvolinPalette::text, nullptr);
        where->setObjectName(QStringLiteral("setup-scope-text"));
    } else {
        where = new ScopePicker(guild->guild, m_form.scope, [this](SearchScope scope) {
            m_form.scope = scope;
            // Queued because the picker making this call is part of the body the rebuild deletes.
            QMetaObject::invokeMethod(this, &SearchSetup::rebuild, Qt::QueuedConnection);
        }, m_in.compact);
        where->setObjectName(QStringLiteral("setup-scope"));
    }
    QString whereNote;
    // The new room is tested first: guild is null there as well, and the other note would win
    // otherwise.
    if (own)
        whereNote = l10n.newRoomNote();
    else if (!guild)
        whereNote = l10n.everyoneSeesTheGame();
    column->addWidget(section(l10n.whereToLook(), where, whereNote));

    // Team size.
    auto *size = new QWidget;
    auto *sizeColumn = new QVBoxLayout(size);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->setSpacing(8);
    auto *pick = new QHBoxLayout;
    pick->setSpacing(8);
    QList<SegmentItem<int>> sizes;
    for (int i = 2; i <= 5; ++i)
        sizes.append({i, QString::number(i), {}});
    // Zero stands for "other" in the segments; it can't clash with a real choice, as those run
    // from 2 to 5.
    sizes.append({0, l10n.otherSize(), {}});
    const int selected = m_form.other ? 0 : int(m_form.size);
    auto *segments = new Segments<int>(sizes, {selected}, [this](const QSet<int> &chosen) {
        const int value = chosen.isEmpty() ? 0 : *chosen.begin();
        if (value == 0) {
            m_form.other = true;
            if (m_countField->text().isEmpty() && m_form.count.isEmpty())
                m_countField->setText(QString());
        } else {
            m_form.size = value;
            m_form.other = false;
        }
        // Rebuilds after the segments have finished their own event. The focus follows within the
        // same queued call, since the rebuild is what puts the count field into the form.
        QMetaObject::invokeMethod(this, [this, value] {
            rebuild();
            if (value == 0)
                m_countField->setFocus();
        }, Qt::QueuedConnection);
    }, false, size);
    segments->setObjectName(QStringLiteral("setup-size"));
    pick->addWidget(segments);
    if (m_form.other) {
        auto *typed = new QWidget(size);
        auto *typedRow = new QHBoxLayout(typed);
        typedRow->setContentsMargins(0, 0, 0, 0);
        typedRow->setSpacing(6);
        // Lent to this body until the next rebuild takes it back. It needs an explicit show(),
        // because rebuild() hid it explicitly and showing the parent would not bring it back.
        m_countField->setParent(typed);
        m_countField->show();
        typedRow->addWidget(m_countField);
        typedRow->addWidget(small(l10n.playersSuffix(), typed));
        pick->addWidget(typed);
    }
    pick->addStretch(1);
    sizeColumn->addLayout(pick);
    const QStringList present = setupPresent(m_ws, m_in.room.id, own);
    // An edit shows the team as it stands; a new search shows who would be on it.
    QStringList people = m_form.editing && m_was ? m_was->roster : present;
    QSet<QString> dimmed;
    // With others in the room the game is still to be offered, so those after the first are dimmed
    // until they have answered. For me, B, C that is B and C; the first stays bright because
    // setupPresent() puts the viewer there.
    if (!m_form.editing && !m_form.alone) {
        for (qsizetype i = 1; i < present.size(); ++i)
            dimmed.insert(present[i]);
    }
    // Size 5 with 2 taken leaves 3 missing. Size 3 with 4 taken would give -1 and is raised to 0;
    // the bounds also make the cast to int harmless.
    const qint64 short_ = std::clamp<qint64>(m_form.size - m_form.taken, 0, 99);
    auto *seats = new TeamSlots(m_ws, {.members = people, .size = m_form.size,
                                       .guildId = guild ? std::optional(guild->guild.id) : std::nullopt,
                                       .dimmed = dimmed, .avatarSize = kSeat,
                                       .label = l10n.searchMissing(int(short_))},
                                size);
    seats->setObjectName(QStringLiteral("setup-seats"));
    sizeColumn->addWidget(seats);
    // One test picks both the note and its error style, so the red text can't appear without its
    // reason.
    column->addWidget(section(l10n.teamSizeTitle(), size,
                              m_form.tooSmall() ? l10n.alreadyInRoom(QString::number(m_form.taken)) : QString(),
                              m_form.tooSmall()));

    moreOptions(column);
}

// The pointer to a member lets one builder serve the local and the outside entry. The choice is
// written to the form without a rebuild, since nothing else in view depends on it while the
// options are open.
QWidget *SearchSetup::entryRow(const QString &title, SearchEntry SetupForm::*field)
{
    const L10n &l10n = L10n::of();
    auto *row = new QWidget;
    QBoxLayout *layout = m_in.compact ? static_cast<QBoxLayout *>(new QVBoxLayout(row))
                                      : static_cast<QBoxLayout *>(new QHBoxLayout(row));
    layout->setContentsMargins(0, 0, 0, 0);
    auto *name = new ToneLabel(title, tokens::labelLarge, &TarvolinPalette::text, row);
    if (!m_in.compact)
        name->setFixedWidth(kEntryLabel);
    layout->addWidget(name);
    auto *choices = new QHBoxLayout;
    auto *group = new QButtonGroup(row);
    const std::pair<SearchEntry, QString> entries[] = {{SearchEntry::Open, l10n.entryOpen()},
                                                       {SearchEntry::Request, l10n.entryRequest()},
                                                       {SearchEntry::Invite, l10n.entryInvite()}};
    for (const auto &[entry, word] : entries) {
        auto *radio = new QRadioButton(word, row);
        radio->setObjectName(QStringLiteral("setup-entry-") + nameOf(entry));
        // Set before the connection is made, so that building the row does not write to the form.
        radio->setChecked(m_form.*field == entry);
        group->addButton(radio);
        // Each change toggles two buttons, the one released and the one pressed; the test lets the
        // pressed one write. The entry is copied into the handler, as the loop's binding ends with
        // each pass.
        connect(radio, &QRadioButton::toggled, this, [this, field, entry = entry](bool on) {
            if (on)
                m_form.*field = entry;
        });
        choices->addWidget(radio);
    }
    choices->addStretch(1);
    layout->addLayout(choices, 1);
    return row;
}

// Returns the bare check box, or a holder with the box and its note. The object name stays on the
// check box in both cases, so the lookup by name does not depend on the note. The result has no
// parent yet; the caller sets one.
QWidget *SearchSetup::toggle(const QString &title, const QString &note, bool SetupForm::*field, const char *name)
{
    auto *box = new QCheckBox(title);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(m_form.*field);
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_form.*field = on; });
    if (note.isEmpty())
        return box;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    box->setParent(holder);
    column->addWidget(box);
    column->addWidget(small(note, holder));
    return holder;
}

// Closed, this is one button with the summary in it; open, the summary gives way to the options
// below. The terms field stays hidden on the dialog while closed, and its text stays in the form.
void SearchSetup::moreOptions(QVBoxLayout *column)
{
    const L10n &l10n = L10n::of();
    const bool own = bool(m_in.onCreate);
    const bool hasGuild = !own && setupGuild(m_ws, m_was.get(), m_in.room.id);
    auto *opener = new QPushButton(m_body);
    opener->setObjectName(QStringLiteral("setup-more"));
    opener->setAccessibleName(l10n.moreOptions());
    opener->setCheckable(true);
    // The opener is made anew by each rebuild, so its state comes from the member and not from the
    // old button.
    opener->setChecked(m_open);
    opener->setMinimumHeight(tokens::textButtonHeight);
    auto *row = new QHBoxLayout(opener);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(new ThemedIcon(m_open ? QStringLiteral("chevron") : QStringLiteral("chevron-right"), 16,
                                  &TarvolinPalette::textSecondary, opener));
    row->addWidget(new ToneLabel(l10n.moreOptions(), tokens::labelLarge.withWeight(tokens::semiBold),
                                 &TarvolinPalette::text, opener));
    if (!m_open) {
        auto *summary = new ElidedLabel(m_form.summary(l10n), tokens::bodySmall, &TarvolinPalette::textSecondary, opener);
        summary->setObjectName(QStringLiteral("setup-summary"));
        row->addWidget(summary, 1, Qt::AlignRight);
    } else {
        row->addStretch(1);
    }
    connect(opener, &QPushButton::clicked, this, [this] {
        m_open = !m_open;
        // Queued because the rebuild deletes the very button being clicked.
        QMetaObject::invokeMethod(this, &SearchSetup::rebuild, Qt::QueuedConnection);
    });
    column->addWidget(opener);
    if (!m_open)
        return;

    QList<SegmentItem<TeamGoal>> goals{{TeamGoal::Any, l10n.goalAny(), {}},
                                       {TeamGoal::Chill, l10n.goalChill(), {}},
                                       {TeamGoal::Win, l10n.goalWin(), {}}};
    auto *goal = new Segments<TeamGoal>(goals, {m_form.goal}, [this](const QSet<TeamGoal> &chosen) {
        // An empty choice keeps the goal as it was, and the queued rebuild shows that goal as
        // selected again.
        if (!chosen.isEmpty())
            m_form.goal = *chosen.begin();
        QMetaObject::invokeMethod(this, &SearchSetup::rebuild, Qt::QueuedConnection);
    });
    goal->setObjectName(QStringLiteral("setup-goal"));
    column->addWidget(section(l10n.factGoal(), goal));

    auto *entries = new QWidget;
    auto *entryColumn = new QVBoxLayout(entries);
    entryColumn->setContentsMargins(0, 0, 0, 0);
    if (hasGuild) {
        QWidget *local = entryRow(l10n.fromThisServer(), &SetupForm::local);
        local->setObjectName(QStringLiteral("setup-local"));
        local->setParent(entries);
        entryColumn->addWidget(local);
    }
    // Follows outsidersSeen(), which reads the form's scope: a scope picked above can add or
    // remove this row, which is one reason the picker asks for a rebuild.
    if (m_form.outsidersSeen()) {
        QWidget *outside = entryRow(l10n.fromElsewhere(), &SetupForm::outside);
        outside->setObjectName(QStringLiteral("setup-outside"));
        outside->setParent(entries);
        entryColumn->addWidget(outside);
    }
    column->addWidget(section(l10n.howNewPlayersJoin(), entries));

    auto *terms = new QWidget;
    auto *termsColumn = new QVBoxLayout(terms);
    termsColumn->setContentsMargins(0, 0, 0, 0);
    m_termsField->setParent(terms);
    // Measured from the field's font so that two to four lines fit at different text sizes. A line
    // spacing of 20 gives a height between 56 and 96.
    const int line = m_termsField->fontMetrics().lineSpacing();
    m_termsField->setMinimumHeight(2 * line + 16);
    m_termsField->setMaximumHeight(4 * line + 16);
    // The explicit hide() in rebuild() would otherwise outlast the move into the new body.
    m_termsField->show();
    termsColumn->addWidget(m_termsField);
    QWidget *agree = toggle(l10n.askToAgree(), {}, &SetupForm::termsRequired, "setup-terms-required");
    agree->setParent(terms);
    termsColumn->addWidget(agree);
    column->addWidget(section(l10n.description(), terms));

    QWidget *voice = toggle(l10n.microphoneRequired(), {}, &SetupForm::voice, "setup-voice");
    voice->setParent(m_body);
    column->addWidget(voice);
    QWidget *hide = toggle(l10n.hideMembers(), l10n.hideMembersNote(), &SetupForm::hide, "setup-hide");
    hide->setParent(m_body);
    column->addWidget(hide);
}

// Repeats the size and scope next to the button that acts on them. Edits of either go through a
// rebuild, which also makes a new main button with the right label and state.
QWidget *SearchSetup::footer()
{
    const L10n &l10n = L10n::of();
    auto *bar = new QWidget(m_body);
    bar->setObjectName(QStringLiteral("setup-footer"));
    QBoxLayout *layout = m_in.compact ? static_cast<QBoxLayout *>(new QVBoxLayout(bar))
                                      : static_cast<QBoxLayout *>(new QHBoxLayout(bar));
    layout->setContentsMargins(kPadding, 12, kPadding, 16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The test of own matches draft(), which searches everywhere for a new room.
    const QString where = m_form.scope == SearchScope::Server && !m_form.own ? l10n.onThisServer() : l10n.allOfTarvolin();
    auto *first = new ElidedLabel(l10n.searchPlayers(int(m_form.size)) + QStringLiteral(" · ") + where,
                                  tokens::labelLarge.withWeight(tokens::semiBold), &TarvolinPalette::text, bar);
    first->setObjectName(QStringLiteral("setup-footer-line"));
    texts->addWidget(first);
    // An edit or a search started alone asks nobody in the room, so the note about everyone
    // answering is kept for an offer to others.
    auto *second = small(m_form.editing || m_form.alone ? l10n.footerStopAnyTime() : l10n.footerEveryoneAnswers(), bar);
    second->setObjectName(QStringLiteral("setup-footer-note"));
    texts->addWidget(second);
    layout->addLayout(texts, 1);
    m_main = new QPushButton(m_form.mainLabel(l10n), bar);
    m_main->setObjectName(QStringLiteral("setup-main"));
    setLook(m_main, looks::filled);
    m_main->setEnabled(m_form.canSave());
    connect(m_main, &QPushButton::clicked, this, &SearchSetup::done);
    layout->addWidget(m_main, 0, m_in.compact ? Qt::Alignment() : Qt::AlignVCenter);
    return bar;
}

// Checks again what the button's state already shows, and refuses a second press while a save is
// running. The flag is set before the task starts, so the two presses can't both get through.
void SearchSetup::done()
{
    if (m_saving || !m_form.canSave())
        return;
    m_saving = true;
    // The store's scope: a save goes on to its end even when the dialog closes meanwhile.
    m_ws.tasks().start([this] { return saving(); }, QStringLiteral("search setup: save"));
}

QCoro::Task<> SearchSetup::saving()
{
    // The dialog can close while the save is running. What is needed until then is therefore
    // copied to locals first, and members are read after the wait only once this guard holds.
    QPointer self(this);
    Workspace &ws = m_ws;
    const bool own = bool(m_in.onCreate);
    // Passed on by reference, so it has to live in this coroutine's frame until saveTeam() has
    // finished.
    std::unique_ptr<GameSearch> draft = m_form.draft(m_in.room.id, m_in.gameId, ws.account().me().id);
    std::shared_ptr<GameSearch> was = m_was;
    const std::shared_ptr<GameSearch> saved = co_await ws.teams().saveTeam(*draft, was, own);
    if (!self)
        co_return;
    // Cleared on success and failure alike; after a failure this is what lets the user press the
    // button again.
    m_saving = false;
    if (!saved) {
        // The kept error is a technical text: the user gets a sentence instead.
        toast(this, L10n::of().somethingWentWrongTryAgain());
        co_return;
    }
    // Copied because onClose may destroy the dialog and its inputs. The dialog closes first, and
    // the copy then hands over the new team without touching a member.
    const auto onCreate = m_in.onCreate;
    if (m_in.onClose)
        m_in.onClose();
    if (onCreate)
        onCreate(saved);
}

} // namespace tarvolin
