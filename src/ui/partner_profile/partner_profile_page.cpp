/*
 * Edits one part of the partner profile on a draft, m_draft, copied from the stored profile. The
 * constructor builds the controls of the chosen part; they hand a changed copy of the draft to
 * set(), which calls refresh() to write the draft back into the controls and to show the save bar
 * while there is something to save. save() sends the draft and leaves the page on success, and
 * reset() takes the stored profile again. refresh() tells which part is built by which widget
 * pointers are set.
 */
#include "ui/partner_profile/partner_profile_page.h"

#include "api/detach.h"
#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "design_system/graphemes.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/partners/partners.h"
#include "state/store/workspace.h"
#include "ui/common/icon_action.h"
#include "ui/common/themed_icon.h"
#include "ui/common/toast.h"
#include "ui/common/wrap_layout.h"
#include "ui/games/library_window.h"
#include "ui/partner_profile/partner_check.h"
#include "ui/partner_profile/partner_rows.h"
#include "ui/partner_profile/window_row.h"
#include "ui/partner_profile/window_rules.h"
#include "ui/partners/partner_game_icon.h"
#include "ui/partners/partner_widgets.h"
#include "ui/settings/save_bar.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/text/partner_words.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// Counted in graphemes, so an emoji made of several code points uses up one of the 300.
constexpr int kMessageLimit = 300;
constexpr int kHeaderGap = 4;
constexpr int kBackIcon = 20;
constexpr int kGameTile = 40;
constexpr int kRowGap = 12;
constexpr int kChipGap = 8;
constexpr tokens::TextStyle kTitle{18, 1.4, tokens::bold};
constexpr tokens::TextStyle kGroupTitle = tokens::labelLarge.withWeight(tokens::semiBold);

// These are the values kept in the profile, not the words shown; companyWord() and talkWord() turn
// them into text. Their order here is the order of the segments on the page.
const QStringList kCompanies{QStringLiteral("duo"), QStringLiteral("small"), QStringLiteral("big"),
                             QStringLiteral("any")};
const QStringList kTalks{QStringLiteral("voice"), QStringLiteral("text"), QStringLiteral("either")};

// The title is a reference to a text, looked up through l10n.text() when the page is built, so the
// static list below holds no words of a particular language.
struct TraitGroup
{
    TextTable::Text title;
    QStringList traits;
};

const QList<TraitGroup> &traitGroups()
{
    static const QList<TraitGroup> groups{
        {&L10n::wishTalk, {QStringLiteral("talkative"), QStringLiteral("friendly"), QStringLiteral("respect")}},
        {&L10n::traitGroupTrust, {QStringLiteral("reliable"), QStringLiteral("patient"), QStringLiteral("helpful")}},
        {&L10n::traitGroupPlay,
         {QStringLiteral("initiative"), QStringLiteral("cooperation"), QStringLiteral("coordination"),
          QStringLiteral("experience"), QStringLiteral("pace")}},
    };
    return groups;
}

// An empty issue equals neither of the two named ones, so it gets the general text at the end, as
// does any other issue.
QString errorFor(const std::optional<SaveIssue> &issue, const L10n &l10n)
{
    if (issue == SaveIssue::Conflict)
        return l10n.settingsChangedOnAnotherDevice();
    if (issue == SaveIssue::Offline)
        return l10n.noNetworkChangesWillSave();
    return l10n.couldntSaveThePreviousValuesStay();
}

// The speech bubble of the message preview: 3 px corner at the top left, 10 px elsewhere.
class Bubble : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The bubble is painted first and the label's text over it.
    void paintEvent(QPaintEvent *event) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path. Moved in by half a pixel, the border fills whole
        // pixels inside the widget: at a width of 100 the path runs from 0.5 to 99.5 and the line
        // covers 0 to 1 and 99 to 100.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        const qreal small = 3, big = 10;
        // The path runs clockwise from just right of the top left corner, and at each corner the
        // rectangle's own corner point is the control point of the curve.
        path.moveTo(r.left() + small, r.top());
        path.lineTo(r.right() - big, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + big));
        path.lineTo(r.right(), r.bottom() - big);
        path.quadTo(r.bottomRight(), QPointF(r.right() - big, r.bottom()));
        path.lineTo(r.left() + big, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - big));
        path.lineTo(r.left(), r.top() + small);
        path.quadTo(r.topLeft(), QPointF(r.left() + small, r.top()));
        p.setPen(QPen(palette.border, 1));
        p.setBrush(palette.surfaceRaised);
        p.drawPath(path);
        // QLabel opens its own painter on the same widget, and only one may be active at a time,
        // so this one has to end first.
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// Order matters here: the part's controls come first, then the spare room as the last item of the
// body, then the bar, and refresh() at the end because it uses all of them. The controls are built
// blank and get their values from that refresh(); the message field is the exception and is filled
// by buildMessage().
PartnerProfilePage::PartnerProfilePage(Workspace &workspace, PartnerProfilePart part, std::function<void()> back,
                                       QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_part(part), m_back(std::move(back)),
      m_draft(workspace.partners().profile())
{
    const L10n &l10n = L10n::of();
    m_body = new SettingsBody(this);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderGap);
    auto *backButton = new IconAction(QStringLiteral("back"), l10n.back(), [this] { m_back(); },
                                      TarvolinTheme::paletteOf(this).text, false, header);
    backButton->setIconSize(QSize(kBackIcon, kBackIcon));
    backButton->setFixedSize(tokens::buttonMinSize, tokens::buttonMinSize);
    row->addWidget(backButton);
    ThemedLabel *title = settingsLabel(partTitle(l10n, part), kTitle, &TarvolinPalette::text, header);
    title->setAccessibleName(partTitle(l10n, part));
    title->setAccessibleDescription(QStringLiteral("heading"));
    row->addWidget(title, 1);
    m_body->add(header);
    switch (part) {
    case PartnerProfilePart::Message:
        buildMessage();
        break;
    case PartnerProfilePart::Wishes:
        buildWishes();
        break;
    case PartnerProfilePart::Time:
        buildTime();
        break;
    case PartnerProfilePart::Games:
        buildGames();
        break;
    }
    // The room the bar keeps free under the last control while it shows.
    m_room = new QWidget(this);
    m_room->setFixedHeight(barRoom);
    m_body->add(m_room);
    // The bar is a child of the page and not an item of the body, so it can lie over the content;
    // arrange() gives it its place.
    m_bar = new SaveBar([this] { reset(); },
                        [this] { m_tasks.start([&] { return save(); }, QStringLiteral("ui: save partner profile")); },
                        this);
    m_bar->hide();
    refresh();
}

// Compares with the profile the state holds at this moment, not with the one the page opened with,
// so the answer can change without an edit here. Both sides go through profileSign(), and only
// what it tells apart counts as a change.
bool PartnerProfilePage::dirty() const
{
    return profileSign(m_draft) != profileSign(m_ws.partners().profile());
}

// The common way for an edit into the draft. An error from an earlier save is dropped, since it
// spoke of a draft that has now changed. The message field is not rewritten from here, which
// leaves the typing position alone.
void PartnerProfilePage::set(PartnerProfile profile)
{
    m_draft = std::move(profile);
    m_error.reset();
    refresh();
}

QCoro::Task<> PartnerProfilePage::save()
{
    // One save at a time: a second request while the first is on its way ends here.
    if (m_saving)
        co_return;
    // The request works on a copy, so edits made while it runs stay in m_draft and are not part of
    // what is sent.
    PartnerProfile profile = m_draft;
    // Hours mean something only together with a time zone, so the current one goes along when
    // there are windows, as minutes in text: 60 becomes "60". It is put into the copy, not into
    // the draft.
    if (!profile.windows.isEmpty())
        profile.zone = QString::number(Partners::zoneMinutes());
    QPointer self(this);
    m_saving = true;
    m_error.reset();
    refresh();
    Partners &partners = m_ws.partners();
    const bool saved = co_await partners.saveProfile(std::move(profile));
    // The page may be gone after the wait, so this check stands before the first use of a member.
    if (!self)
        co_return;
    m_saving = false;
    if (saved) {
        toast(this, L10n::of().saved());
        // Going back may take the page away, so the toast comes before it and nothing of the page
        // is used after it.
        m_back();
        co_return;
    }
    // On failure the draft is kept, and the user can try again from the bar without typing
    // anything anew.
    m_error = errorFor(partners.issue(), L10n::of());
    refresh();
}

void PartnerProfilePage::reset()
{
    // The draft is replaced before the field's text. setPlainText() fires textChanged, whose
    // handler compares the field with m_draft.message; finding them equal, it leaves the draft
    // alone. In the other order it would write the text into the old draft through set().
    m_draft = m_ws.partners().profile();
    m_error.reset();
    if (m_message)
        m_message->setPlainText(m_draft.message);
    refresh();
}

QLabel *PartnerProfilePage::hint(const QString &text)
{
    return settingsLabel(text, tokens::bodySmall, &TarvolinPalette::textSecondary, this);
}

void PartnerProfilePage::add(QWidget *widget)
{
    m_body->add(widget);
}

// With no hint text the hint's row is left out, while the small space of 8 - 4 = 4 px before the
// controls stays.
void PartnerProfilePage::addSection(const QString &title, const QString &hintText)
{
    m_body->add(partnerSection(title, this));
    if (!hintText.isEmpty())
        m_body->add(hint(hintText));
    m_body->addSpace(kChipGap - 4);
}

void PartnerProfilePage::buildMessage()
{
    const L10n &l10n = L10n::of();
    m_body->addSpace(gap);
    add(hint(l10n.shownOnThePartnersCard()));
    m_body->addSpace(mediumGap);
    auto *label = settingsLabel(l10n.messageForPartners(), rowTitle, &TarvolinPalette::text, this);
    add(label);
    m_body->addSpace(smallGap);
    m_message = new QPlainTextEdit(this);
    m_message->setPlaceholderText(l10n.forExamplePartnerMessage());
    m_message->setAccessibleName(l10n.messageForPartners());
    m_message->setTabChangesFocus(true);
    m_message->setPlainText(m_draft.message);
    const QFontMetrics metrics(m_message->font());
    // The field is between three and six lines high, measured in its own font. With a line spacing
    // of 20 px that is 60 to 120 px, plus mediumGap above and below.
    m_message->setMinimumHeight(3 * metrics.lineSpacing() + 2 * mediumGap);
    m_message->setMaximumHeight(6 * metrics.lineSpacing() + 2 * mediumGap);
    label->setBuddy(m_message);
    GraphemeLimit::apply(m_message, kMessageLimit);
    add(m_message);
    auto *counter = settingsLabel(QString(), tokens::labelMedium, &TarvolinPalette::textMuted, this);
    counter->setAlignment(Qt::AlignRight);
    add(counter);
    const auto count = [this, counter] {
        counter->setText(QStringLiteral("%1/%2").arg(graphemeCount(m_message->toPlainText())).arg(kMessageLimit));
    };
    // Called once by hand, because the field was filled before the signal was connected and the
    // counter would otherwise start blank.
    count();
    // Connected after the field is filled: the handler can reach refresh(), which needs the save
    // bar, and the constructor makes that only after this method. The comparison keeps text that
    // came from the draft, as in reset(), from being set a second time.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this, count] {
        count();
        if (m_message->toPlainText() != m_draft.message)
            set(m_draft.copyWith({.message = m_message->toPlainText()}));
    });
    addSection(l10n.howItLooks());
    m_preview = new Bubble(this);
    // The user's message is shown letter for letter; left to guess the format, the label could
    // read something like <b> as markup.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_preview->setMargin(mediumGap);
    add(m_preview);
    addSection(l10n.languagesYouSpeak(), l10n.upToFiveTheFirstIsMain());
    auto *chips = new QWidget(this);
    auto *wrap = new WrapLayout(kChipGap, chips, WrapLayout::Rows::Start);
    for (const QString &code : partnerLanguages()) {
        auto *chip = new PartnerCheck(languageWord(code), false, {}, chips);
        // The object name carries the language code, and refresh() reads it back to tick the chip
        // and to give it its action. Until then the chip has none.
        chip->setObjectName(code);
        wrap->addWidget(chip);
        m_languages.append(chip);
    }
    add(chips);
}

void PartnerProfilePage::buildWishes()
{
    const L10n &l10n = L10n::of();
    m_body->addSpace(gap);
    add(hint(l10n.whatMattersToYouInPartners()));
    // Builds a row of segments for either field; the member pointer says which one it reads and
    // writes. The words are looked up once, while the row is built.
    const auto choice = [this](const QStringList &values, QString (*word)(const L10n &, const QString &),
                               std::optional<QString> PartnerProfile::*field) {
        QList<SegmentItem<QString>> items;
        for (const QString &value : values)
            items.append({value, word(L10n::of(), value), {}});
        return new Segments<QString>(
            items, {},
            [this, field](const QSet<QString> &picked) {
                // The set must hold a value here, since its first element is read without a check.
                // Picking the value the draft already has clears the field: with "duo" stored,
                // "duo" gives an empty choice and "small" gives "small".
                const QString value = *picked.cbegin();
                std::optional<QString> next = m_draft.*field == value ? std::nullopt : std::optional(value);
                PartnerProfile::Changes changes;
                if (field == &PartnerProfile::company)
                    changes.company = next;
                else
                    changes.talk = next;
                set(m_draft.copyWith(changes));
            },
            false, this);
    };
    addSection(l10n.wishCompany(), l10n.howYouLikeToPlay());
    m_company = choice(kCompanies, &companyWord, &PartnerProfile::company);
    add(m_company);
    addSection(l10n.wishTalk());
    m_talk = choice(kTalks, &talkWord, &PartnerProfile::talk);
    add(m_talk);
    // Not built with addSection(), because this hint has to be kept: refresh() changes its text
    // with the number of wishes chosen.
    m_body->add(partnerSection(l10n.whatIValueInPeople(), this));
    m_valuedHint = hint(QString());
    add(m_valuedHint);
    for (const TraitGroup &group : traitGroups()) {
        m_body->addSpace(gap);
        add(settingsLabel(l10n.text(group.title), kGroupTitle, &TarvolinPalette::text, this));
        m_body->addSpace(4);
        auto *chips = new QWidget(this);
        auto *wrap = new WrapLayout(kChipGap, chips, WrapLayout::Rows::Start);
        for (const QString &trait : group.traits) {
            auto *chip = new PartnerCheck(traitWord(l10n, trait), false, {}, chips);
            // As with the languages, the name holds the value that refresh() looks for in the
            // draft. The chips of all groups go into the one list m_traits, so the limit on wishes
            // counts across the groups.
            chip->setObjectName(trait);
            wrap->addWidget(chip);
            m_traits.append(chip);
        }
        add(chips);
    }
    addSection(l10n.confirmedQualities());
    auto *toggle = new PartnerToggle(l10n.showMyConfirmedQualities(), l10n.aPartnerSeesWhatYouValue(), {}, this);
    // refresh() finds the toggle again by this name.
    toggle->setObjectName(QStringLiteral("showTraits"));
    toggle->setOnChanged([this](bool on) { set(m_draft.copyWith({.showTraits = on})); });
    m_showTraits = toggle->toggle();
    add(toggle);
}

void PartnerProfilePage::buildTime()
{
    const L10n &l10n = L10n::of();
    m_body->addSpace(gap);
    add(hint(l10n.whenYouUsuallyLikeToPlay()));
    m_body->addSpace(mediumGap);
    auto *box = new PartnerPlate(this);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(mediumGap, mediumGap, mediumGap, mediumGap);
    line->setSpacing(gap);
    line->addWidget(new ThemedIcon(QStringLiteral("clock"), 16, &TarvolinPalette::accentText, box), 0, Qt::AlignTop);
    m_summary = settingsLabel(QString(), tokens::bodySmall, &TarvolinPalette::text, box);
    // refresh() builds the summary as HTML, with the week in bold and the time zone in a second
    // colour.
    m_summary->setTextFormat(Qt::RichText);
    line->addWidget(m_summary, 1);
    add(box);
    addSection(l10n.quickSets());
    auto *quick = new QWidget(this);
    auto *wrap = new WrapLayout(kChipGap, quick, WrapLayout::Rows::Start);
    const std::pair<QuickSet, QString> sets[] = {{QuickSet::Weekdays, l10n.weekdays()},
                                                 {QuickSet::Weekends, l10n.weekends()},
                                                 {QuickSet::AnyTime, l10n.anyTime()}};
    for (const auto &[set, label] : sets) {
        auto *button = new QPushButton(label, quick);
        setLook(button, looks::outlined);
        // A press replaces the whole list of windows; nothing is merged with the hours already
        // entered. The local set hides the method of the same name, so the call goes through this.
        connect(button, &QPushButton::clicked, this, [this, set = set] {
            this->set(m_draft.copyWith({.windows = quickWindows(set)}));
        });
        wrap->addWidget(button);
    }
    add(quick);
    addSection(l10n.daysAndHours());
    m_windowsBox = new QWidget(this);
    m_windowsColumn = new QVBoxLayout(m_windowsBox);
    m_windowsColumn->setContentsMargins(0, 0, 0, 0);
    m_windowsColumn->setSpacing(0);
    add(m_windowsBox);
    auto *addTime = new QPushButton(l10n.addATime(), this);
    TarvolinIcon::setLeadingIcon(addTime, TarvolinIcon::icon(QStringLiteral("plus"), TarvolinTheme::paletteOf(this).accentText), 16);
    connect(addTime, &QPushButton::clicked, this, [this] {
        // The list is read from the draft at the moment of the click. A full list is left as it
        // is, though refreshWindows() also hides the button then.
        QList<PartnerWindow> windows = m_draft.windows;
        if (windows.size() >= kMostWindows)
            return;
        windows.append(newWindow(windows));
        set(m_draft.copyWith({.windows = windows}));
    });
    m_addTime = addTime;
    auto *holder = new QWidget(this);
    auto *start = new QHBoxLayout(holder);
    start->setContentsMargins(0, gap, 0, 0);
    start->addWidget(addTime);
    start->addStretch(1);
    add(holder);
}

void PartnerProfilePage::buildGames()
{
    const L10n &l10n = L10n::of();
    m_body->addSpace(gap);
    add(hint(l10n.gamesYouLookForPartnersIn()));
    m_body->addSpace(mediumGap);
    auto *note = new PartnerPlate(this);
    auto *line = new QHBoxLayout(note);
    line->setContentsMargins(mediumGap, mediumGap, mediumGap, mediumGap);
    line->addWidget(settingsLabel(l10n.nothingChosenAllAllowed(), tokens::bodySmall, &TarvolinPalette::text, note));
    m_gamesNote = note;
    add(note);
    m_gamesBox = new QWidget(this);
    // This layout is also what refresh() looks at to know that the games part is built, so the
    // note and the button that rebuildGames() uses have to be made in this method too.
    m_gameRows = new QVBoxLayout(m_gamesBox);
    m_gameRows->setContentsMargins(0, 0, 0, 0);
    m_gameRows->setSpacing(kRowGap);
    add(m_gamesBox);
    m_body->addSpace(gap);
    auto *choose = new QPushButton(this);
    choose->setObjectName(QStringLiteral("chooseGames"));
    setLook(choose, looks::outlined);
    connect(choose, &QPushButton::clicked, this, &PartnerProfilePage::chooseGames);
    m_chooseGames = choose;
    auto *holder = new QWidget(this);
    auto *start = new QHBoxLayout(holder);
    start->setContentsMargins(0, 0, 0, 0);
    start->addWidget(choose);
    start->addStretch(1);
    add(holder);
    // The titles the catalog fetches show once they arrive.
    connect(&m_ws.catalog(), &GameData::cardsArrived, this, &PartnerProfilePage::rebuildGames);
}

// Brings the whole page in line with the draft, m_saving and m_error. It can run at any time after
// construction; blocks whose widgets were not built are skipped, and an empty m_languages makes
// the first loop do nothing.
void PartnerProfilePage::refresh()
{
    const L10n &l10n = L10n::of();
    const bool full = m_draft.languages.size() >= kMostLanguages;
    for (PartnerCheck *chip : std::as_const(m_languages)) {
        const QString code = chip->objectName();
        const bool ticked = m_draft.languages.contains(code);
        chip->setTicked(ticked);
        // At the limit the chips not ticked lose their action, while the ticked ones keep theirs
        // so that the user can make room. Taking one language away brings the others back on the
        // next refresh(). The action reads m_draft when tapped, not as it was when the action was
        // set.
        if (ticked || !full)
            chip->setAction([this, code] { set(m_draft.copyWith({.languages = toggled(m_draft.languages, code)})); });
        else
            chip->setAction({});
    }
    if (m_preview) {
        // A message of nothing but spaces counts as empty for the preview, which then shows the
        // muted italic notice. The draft itself keeps its spaces.
        const QString message = m_draft.message.trimmed();
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QFont font = TarvolinTheme::font(tokens::labelLarge);
        font.setItalic(message.isEmpty());
        m_preview->setFont(font);
        m_preview->setText(message.isEmpty() ? l10n.noMessageTheBlockIsNotShown() : message);
        QPalette colours = m_preview->palette();
        colours.setColor(QPalette::WindowText, message.isEmpty() ? palette.textMuted : palette.text);
        m_preview->setPalette(colours);
    }
    // m_company stands for the whole wishes part: the talk segments and the hint used below are
    // built together with it.
    if (m_company) {
        m_company->setSelected(m_draft.company ? QSet<QString>{*m_draft.company} : QSet<QString>{});
        m_talk->setSelected(m_draft.talk ? QSet<QString>{*m_draft.talk} : QSet<QString>{});
        m_valuedHint->setText(l10n.wishesValuedHint(int(m_draft.wishes.size())));
        const bool fullWishes = m_draft.wishes.size() >= kMostWishes;
        for (PartnerCheck *chip : std::as_const(m_traits)) {
            const QString trait = chip->objectName();
            const bool ticked = m_draft.wishes.contains(trait);
            chip->setTicked(ticked);
            // The same rule as for the languages: at kMostWishes a trait can still be removed, but
            // no other can be added.
            if (ticked || !fullWishes)
                chip->setAction([this, trait] { set(m_draft.copyWith({.wishes = toggled(m_draft.wishes, trait)})); });
            else
                chip->setAction({});
        }
        if (auto *toggle = findChild<PartnerToggle *>(QStringLiteral("showTraits")))
            toggle->setValue(m_draft.showTraits);
    }
    if (m_summary) {
        // The words go into a rich text label, so they are escaped before the tags are put around
        // them.
        const QString week = weekWord(l10n, l10n.localeName(), m_draft.windows).toHtmlEscaped();
        QString text = QStringLiteral("<b>") + week + QStringLiteral("</b>");
        if (!m_draft.windows.isEmpty()) {
            const QColor secondary = TarvolinTheme::paletteOf(this).textSecondary;
            // Both values go into one call of arg(), which fills them in a single pass; a percent
            // sign inside the translated text is therefore not taken for a place to fill.
            text += QStringLiteral("<span style=\"color:%1\"> · %2</span>")
                        .arg(secondary.name(), l10n.yourTime(zoneLabel(Partners::zoneMinutes())).toHtmlEscaped());
        }
        m_summary->setText(text);
        // Screen readers get the same sentence without the tags.
        m_summary->setAccessibleName(QTextDocumentFragment::fromHtml(text).toPlainText());
        refreshWindows();
    }
    if (m_gameRows)
        rebuildGames();
    m_bar->setBusy(m_saving);
    m_bar->setError(m_error);
    // An error keeps the bar in view even when the draft matches the stored profile. The room
    // below the last control follows the bar, and arrange() comes last, once the bar's text and
    // visibility are settled.
    const bool shown = dirty() || m_error.has_value();
    m_bar->setVisible(shown);
    m_room->setVisible(shown);
    arrange();
}

void PartnerProfilePage::refreshWindows()
{
    const QList<PartnerWindow> &windows = m_draft.windows;
    // A row stays while its place does, so the keyboard's place in it stays too.
    while (m_windowRows.size() > windows.size()) {
        // The row may be the one whose own remove button started this call, so it is hidden now
        // and deleted once the event loop runs again.
        WindowRow *row = m_windowRows.takeLast();
        row->hide();
        row->deleteLater();
    }
    while (m_windowRows.size() < windows.size()) {
        // The callbacks hold the row's place, not its window. That works because rows are added
        // and dropped at the end only, so a row never moves. Removing place 1 from A, B, C leaves
        // A, C in the draft: the third row is dropped and the second now shows C.
        const qsizetype at = m_windowRows.size();
        auto *row = new WindowRow(
            L10n::of().localeName(),
            [this, at](PartnerWindow window) {
                QList<PartnerWindow> next = m_draft.windows;
                // A place beyond the end of the list, as a row already dropped would have, changes
                // no window.
                if (at < next.size())
                    next[at] = std::move(window);
                set(m_draft.copyWith({.windows = next}));
            },
            [this, at] {
                QList<PartnerWindow> next = m_draft.windows;
                if (at < next.size())
                    next.removeAt(at);
                set(m_draft.copyWith({.windows = next}));
            },
            m_windowsBox);
        m_windowsColumn->addWidget(row);
        m_windowRows.append(row);
    }
    // The counts are equal by now, so each window has a row at its own place.
    for (qsizetype i = 0; i < windows.size(); ++i)
        m_windowRows.at(i)->setWindow(windows.at(i));
    m_addTime->setVisible(windows.size() < kMostWindows);
}

void PartnerProfilePage::chooseGames()
{
    // Each change in the library replaces the games, in the order chosen.
    QPointer self(this);
    // The library starts from the draft's games and hands back the full list. Its changes go
    // through set(), so they stay unsaved until the user saves the page. The page is checked
    // first, as the callback may be called after it has closed.
    LibraryMode mode{.selection = LibrarySelection{.chosen = m_draft.games,
                                                   .maximum = int(kMostGames),
                                                   .changed = [self](const QStringList &games) {
                                                       if (self)
                                                           self->set(self->m_draft.copyWith({.games = games}));
                                                   }}};
    // The lambda refers to the local mode, so start() has to call it before this method returns.
    m_tasks.start([&] { return openLibrary(this, m_ws, std::move(mode)); }, QStringLiteral("partner profile: games"));
}

// Runs from refresh() and again when the catalog's cards arrive. Unlike the window rows, the game
// rows are thrown away and built anew, so nothing may keep a pointer to one.
void PartnerProfilePage::rebuildGames()
{
    const L10n &l10n = L10n::of();
    m_gamesNote->setVisible(m_draft.games.isEmpty());
    const bool none = m_draft.games.isEmpty();
    m_chooseGames->setText(none ? l10n.addAGame() : l10n.editSelection());
    TarvolinIcon::setLeadingIcon(m_chooseGames,
                                 TarvolinIcon::icon(none ? QStringLiteral("plus") : QStringLiteral("edit")), 16);
    while (QLayoutItem *item = m_gameRows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A row's remove button can lead here through set() while its click is still being
            // handled, hence the delayed deletion.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString &gameId : std::as_const(m_draft.games)) {
        auto *row = new QWidget(m_gamesBox);
        row->setMinimumHeight(tokens::buttonMinSize);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kRowGap);
        line->addWidget(new PartnerGameIcon(m_ws, gameId, kGameTile, false, {}, {}, row));
        // A game the catalog does not know yet shows "…" in place of its title; the arrival of its
        // card calls this method again and puts the title in.
        const bool known = m_ws.catalog().known(gameId) != nullptr;
        const QString title = known ? partnerGameTitle(m_ws, gameId, l10n) : QStringLiteral("…");
        auto *name = settingsLabel(title, kGroupTitle, &TarvolinPalette::text, row);
        name->setWordWrap(false);
        line->addWidget(name, 1);
        // The game is removed by its id and not by its place, from the list as it is at the click.
        // The id is copied into the lambda, because the row can outlive the list entry it was made
        // from.
        auto *remove = new IconAction(QStringLiteral("close"), l10n.removeTheGame(), [this, gameId] {
            QStringList games = m_draft.games;
            games.removeAll(gameId);
            set(m_draft.copyWith({.games = games}));
        }, TarvolinTheme::paletteOf(this).textSecondary, false, row);
        remove->setFixedSize(tokens::buttonMinSize, tokens::buttonMinSize);
        line->addWidget(remove);
        m_gameRows->addWidget(row);
    }
    // Asks for the cards of the chosen games without waiting; with no games there is nothing to
    // ask for.
    if (!m_draft.games.isEmpty())
        detach(m_ws.catalog().cards(m_draft.games), QStringLiteral("partner profile: game titles"));
}

void PartnerProfilePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// The page has no layout of its own, so the body and the bar are placed by hand, after a resize
// and at the end of refresh().
void PartnerProfilePage::arrange()
{
    m_bar->arrangeOver(m_body, rect(), 0);
}

} // namespace tarvolin
