/*
 * Shows a message search as a field, filter chips and a stack of result pages, and opens the
 * chosen hit. User input goes one way, from the widgets to MessageSearch; its changed signal leads
 * to refresh(), which copies the search's state back into the widgets. The author chip is a
 * separate widget laid over the field, so it is placed by hand and the field's text margin makes
 * room for it. openSearch() wraps the view in a modal dialog that closes when a hit is chosen.
 */
#include "ui/search/search_view.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/modal_layer.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/theme_change.h"
#include "ui/search/message_search.h"
#include "ui/search/search_hits.h"
#include "ui/search/search_metrics.h"
#include "ui/skeletons/cards_skeleton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

using namespace search_metrics;

namespace {

QLabel *noteLabel(const tokens::TextStyle &style, QWidget *parent)
{
    // Plain text is set explicitly, as a QLabel otherwise guesses the format and could read a text
    // with tags as markup.
    auto *label = new QLabel(parent);
    label->setFont(TarvolinTheme::font(style));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(padding, padding, padding, padding);
    return label;
}

void setColour(QWidget *widget, const QColor &colour)
{
    // HexArgb keeps the alpha of translucent colours; the default name() would drop it.
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

QPixmap avatarPixmap(const Member &member, int size, const QWidget *context)
{
    // The pixmap is sized in device pixels but painted in logical ones: size 24 at ratio 2 gives
    // 48 by 48 pixels, and the painter still works in 24 by 24.
    const qreal ratio = context->devicePixelRatioF();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so the corners around the face must be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Avatar::paint(&painter, QPointF(0, 0),
                  AvatarLook{.name = member.displayName, .picture = member.avatarUrl.value_or(QString()),
                             .size = qreal(size)},
                  TarvolinTheme::paletteOf(context), PictureCache::of());
    return pixmap;
}

// The author filter inside the field: face, name and @username, and the button that removes it.
class AuthorChip : public QWidget
{
public:
    AuthorChip(const Member &author, std::function<void()> remove, QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 2, 2, 2);
        row->setSpacing(4);
        row->addWidget(new Avatar(AvatarLook{.name = author.displayName,
                                             .picture = author.avatarUrl.value_or(QString()),
                                             .size = chipAvatar},
                                  this));
        m_name = new QLabel(this);
        m_name->setTextFormat(Qt::RichText);
        m_name->setFont(TarvolinTheme::font(smallText));
        m_name->setMaximumWidth(chipMaxText);
        // Kept as a copy, because colour() writes the label anew at each theme change, long after
        // the constructor's reference is gone.
        m_author = author;
        row->addWidget(m_name);
        auto *close = new IconAction(QStringLiteral("close"), L10n::of().removeTheAuthor(),
                                     std::move(remove), {}, false, this);
        close->setFixedSize(chipClose, chipClose);
        // Removes any minimum size and padding from a style sheet, which could otherwise work
        // against the fixed size.
        close->setStyleSheet(QStringLiteral("min-width: 0; min-height: 0; padding: 0;"));
        close->setIconSize(QSize(chipCloseIcon, chipCloseIcon));
        row->addWidget(close);
        setFixedHeight(chipHeight);
        // Comes last, as it needs both m_name and m_author.
        colour();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TarvolinTheme::paletteOf(this).accentSoft);
        painter.drawRoundedRect(rect(), chipRadius, chipRadius);
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (isThemeChange(event))
            colour();
    }

private:
    // Colours are written into the label's rich text, so a theme change means building the text
    // again.
    void colour()
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        const QString user = QStringLiteral(" @") + m_author.username;
        const QString whole = m_author.displayName + user;
        // One line of at most the chip's width: cut as a whole when it does not fit.
        const QString shown = QFontMetrics(m_name->font()).elidedText(whole, Qt::ElideRight, chipMaxText);
        // The first arg() fills %1 with the colour and leaves %2 open for the name. Names are
        // escaped before they go in, because the label reads rich text and a name like "<b>" would
        // vanish as a tag.
        const QString strong = QStringLiteral("<b style='color:%1'>%2</b>").arg(palette.onAccentSoft.name());
        // A cut string may end inside the name or the username, so it is shown in one style. Only
        // an uncut one gets the paler username.
        if (shown != whole) {
            m_name->setText(strong.arg(shown.toHtmlEscaped()));
            return;
        }
        m_name->setText(strong.arg(m_author.displayName.toHtmlEscaped())
                        + QStringLiteral("<span style='color:%1'>%2</span>")
                              .arg(withAlpha(palette.onAccentSoft, chipUsernameOpacity).name(QColor::HexArgb),
                                   user.toHtmlEscaped()));
    }

    QLabel *m_name;
    Member m_author;
};

} // namespace

SearchView::SearchView(Workspace &workspace, std::optional<Member> author, QWidget *parent)
    : QWidget(parent), m_workspace(workspace),
      m_search(new MessageSearch(workspace, std::move(author), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(gap);

    m_field = new QLineEdit(this);
    m_field->addAction(TarvolinIcon::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    column->addWidget(m_field);
    m_field->installEventFilter(this);
    m_error = noteLabel(smallText, this);
    // The error line sits in the padded column, so it drops the padding the notes have inside the
    // stack.
    m_error->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_error);

    m_chips = new QWidget(this);
    auto *chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(gap);
    column->addWidget(m_chips);

    // Holds four pages, of which refresh() shows one: a centred note, a small note, the skeleton,
    // and the hits with their button.
    m_results = new QStackedWidget(this);
    m_results->setMaximumHeight(resultsMaxHeight);
    m_note = noteLabel(note, m_results);
    m_note->setAlignment(Qt::AlignCenter);
    m_small = noteLabel(smallText, m_results);
    m_skeleton = new CardsSkeleton(m_results);
    m_list = new QWidget(m_results);
    auto *listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_model = new SearchHitsModel(this);
    // The delegate keeps a reference to this model and looks rows up in it directly, so the view
    // must show this very model, with no proxy between that would renumber the rows.
    m_delegate = new SearchHitDelegate(workspace, *m_model, this);
    m_hits = new QListView(m_list);
    m_hits->setModel(m_model);
    m_hits->setItemDelegate(m_delegate);
    m_hits->setFrameShape(QFrame::NoFrame);
    m_hits->setMouseTracking(true);
    // Rows differ in height and may hold three lines of text, so scrolling by whole rows would
    // jump.
    m_hits->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_hits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's size hint follows its rows, up to the maximum height set on the stack.
    m_hits->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_hits->viewport()->setAutoFillBackground(false);
    listColumn->addWidget(m_hits);
    m_earlier = new QPushButton(L10n::of().earlierMessages(), m_list);
    listColumn->addWidget(m_earlier, 0, Qt::AlignHCenter);
    // The casts give the braced list a single element type; without them the QLabel and QWidget
    // pointers would not deduce.
    for (QWidget *page : {static_cast<QWidget *>(m_note), static_cast<QWidget *>(m_small), m_skeleton, m_list})
        m_results->addWidget(page);
    column->addWidget(m_results);

    // textEdited reports only what the user types, so text set by code starts no search this way.
    connect(m_field, &QLineEdit::textEdited, m_search, &MessageSearch::type);
    connect(m_field, &QLineEdit::returnPressed, m_search, &MessageSearch::submit);
    connect(m_earlier, &QPushButton::clicked, m_search, &MessageSearch::older);
    connect(m_hits, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(m_hits, &QListView::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(m_search, &MessageSearch::changed, this, &SearchView::refresh);
    // Authors' pictures arrive after the rows were painted.
    connect(&PictureCache::of(), &PictureCache::settled, m_hits->viewport(), qOverload<>(&QWidget::update));
    // The server's members may arrive while the dialog is open.
    connect(&workspace, &Workspace::changed, this, [this] {
        m_authorPicker->setVisible(!m_search->author() && !m_workspace.place().authorsHere().isEmpty());
    });

    // The order matters. refresh() uses m_authorPicker unchecked, so buildChips() must have made
    // it. rebuildAuthor() is called directly because refresh() calls it only when chip and author
    // disagree: without an author they agree from the start, and the field would get no
    // placeholder.
    buildChips();
    rebuildAuthor();
    colour();
    refresh();
    m_field->setFocus();
}

void SearchView::buildChips()
{
    // Place and channel are read once, here, so the scope chips describe where the user was when
    // the view was made. Outside a server, or with no channel, both stay null together, which is
    // why refresh() tests only m_wholeServer.
    auto *row = static_cast<QHBoxLayout *>(m_chips->layout());
    const Place &place = m_workspace.place();
    const std::optional<Channel> channel = place.channel();
    if (place.guild() && channel) {
        m_wholeServer = new QPushButton(L10n::of().theWholeServer(), m_chips);
        m_channel = new QPushButton(L10n::of().inPrefix() + channel->place(), m_chips);
        // The pairs live only as long as the loop, so the lambda below copies the flag instead of
        // referring to it. A checkable button also toggles itself when clicked; refresh() sets
        // both chips again from the search's scope.
        for (const auto &[chip, scope] : {std::pair{m_wholeServer, true}, std::pair{m_channel, false}}) {
            setLook(chip, looks::outlined);
            chip->setCheckable(true);
            row->addWidget(chip);
            // Pressing a chip runs the search again even when it was already chosen.
            connect(chip, &QPushButton::clicked, m_search, [this, value = scope] { m_search->setWholeServer(value); });
        }
    }
    m_authorPicker = new QPushButton(L10n::of().author(), m_chips);
    TarvolinIcon::setLeadingIcon(m_authorPicker, TarvolinIcon::icon(QStringLiteral("user")));
    m_authorPicker->setToolTip(plainToolTip(m_authorPicker->text()));
    setLook(m_authorPicker, looks::outlined);
    auto *menu = new QMenu(m_authorPicker);
    // Filled at each opening, so members who arrived since the last one are listed. The sort works
    // on a local list and ignores case: "anna", "Bert", "carla".
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        QList<Member> authors = m_workspace.place().authorsHere();
        std::sort(authors.begin(), authors.end(), [](const Member &a, const Member &b) {
            return a.displayName.compare(b.displayName, Qt::CaseInsensitive) < 0;
        });
        for (const Member &member : authors) {
            QAction *entry = menu->addAction(QIcon(avatarPixmap(member, menuAvatar, this)),
                                             member.displayName + QStringLiteral("   @") + member.username);
            // The member is captured by value, as the sorted list is gone by the time an entry is
            // triggered.
            connect(entry, &QAction::triggered, m_search, [this, member] { m_search->pick(member); });
        }
    });
    m_authorPicker->setMenu(menu);
    row->addWidget(m_authorPicker);
    row->addStretch(1);
}

void SearchView::rebuildAuthor()
{
    // The old chip goes first, and the pointer is cleared at once, since placeChip() and refresh()
    // read null as "no author".
    delete m_authorChip;
    m_authorChip = nullptr;
    const std::optional<Member> &author = m_search->author();
    if (author) {
        // The chip stands inside the field, after the search icon, and the text starts after it.
        m_authorChip = new AuthorChip(*author, [this] { m_search->pick(std::nullopt); }, m_field);
        // The size must be settled before the chip is placed and its width used for the margin.
        // show() is needed because a child added to a visible parent starts hidden.
        m_authorChip->adjustSize();
        placeChip();
        m_authorChip->show();
    }
    // The margin comes on top of the room Qt keeps for the leading icon: a chip 120 wide gives
    // 128. Without a chip it returns to 0.
    m_field->setTextMargins(m_authorChip ? m_authorChip->width() + gap : 0, 0, 0, 0);
    m_field->setPlaceholderText(author ? L10n::of().whatToLookForIn()
                                       : L10n::of().wordsFromAMessage());
}

void SearchView::placeChip()
{
    // Centres the chip vertically: a field 36 high and a chip 26 high give an offset of 5.
    if (m_authorChip)
        m_authorChip->move(fieldChipLeft, (m_field->height() - m_authorChip->height()) / 2);
}

bool SearchView::eventFilter(QObject *watched, QEvent *event)
{
    // The field gets its real height from the layout, after the chip may have been placed, and a
    // resize is reported to the field, not to this view. The event is passed on, so the field
    // still handles it.
    if (watched == m_field && event->type() == QEvent::Resize)
        placeChip();
    return QWidget::eventFilter(watched, event);
}

void SearchView::refresh()
{
    const MessageSearch &search = *m_search;
    // Compares only whether there is an author, not which one. The picker is hidden while one is
    // set, so with this view's own controls an author is removed before another is picked.
    if (bool(m_authorChip) != search.author().has_value())
        rebuildAuthor();
    m_error->setText(search.error());
    m_error->setVisible(!search.error().isEmpty());
    setFieldError(m_field, !search.error().isEmpty());
    if (m_wholeServer) {
        m_wholeServer->setChecked(search.wholeServer());
        m_channel->setChecked(!search.wholeServer());
        setLook(m_wholeServer, search.wholeServer() ? looks::filled : looks::outlined);
        setLook(m_channel, search.wholeServer() ? looks::outlined : looks::filled);
    }
    m_authorPicker->setVisible(!search.author() && !m_workspace.place().authorsHere().isEmpty());

    // Words go before hits: setWords() drops the old layouts, so the sizes asked for after the
    // model's reset already have the new marks.
    m_delegate->setWords(search.words());
    m_model->setHits(search.results());
    m_earlier->setVisible(search.more());
    m_earlier->setEnabled(!search.loading());
    // The order of the cases decides the page. A query that is too short wins over any hits still
    // held. Hits win over loading, so fetching earlier messages keeps the list on screen with only
    // the button disabled; the skeleton shows only when there is nothing to show yet.
    if (search.isShort()) {
        if (search.author()) {
            m_small->setText(L10n::of().typeAtLeast2Characters());
            m_results->setCurrentWidget(m_small);
        } else {
            m_note->setText(L10n::of().typeAtLeastTwoLetters());
            m_results->setCurrentWidget(m_note);
        }
    } else if (!search.results().isEmpty()) {
        m_results->setCurrentWidget(m_list);
    } else if (search.loading()) {
        m_results->setCurrentWidget(m_skeleton);
    } else {
        m_note->setText(L10n::of().noMessagesWithTheseWords());
        m_results->setCurrentWidget(m_note);
    }
    // setWords() asks for no repaint itself, so it is done here.
    m_hits->viewport()->update();
}

QString SearchView::noteShown() const
{
    if (m_results->currentWidget() == m_note)
        return m_note->text();
    if (m_results->currentWidget() == m_small)
        return m_small->text();
    return {};
}

void SearchView::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, not a reference into the model, so it stays valid whatever the slots of chosen() do
    // to the hits. The dialog is told to close first and the jump follows; openSearch() deletes it
    // with deleteLater(), so this view still exists for the last line.
    const Message hit = m_model->hit(row);
    Q_EMIT chosen();
    m_workspace.place().goToMessage(hit.channelId, hit.id.text());
}

void SearchView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        colour();
}

void SearchView::colour()
{
    // The three labels carry their own style sheets, which hold fixed colours and must be written
    // again for a new theme.
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    setColour(m_error, palette.danger);
    setColour(m_note, palette.textSecondary);
    setColour(m_small, palette.textMuted);
}

QCoro::Task<> openSearch(QWidget *context, Workspace &workspace, std::optional<Member> author)
{
    // Without a widget there is no window to stand over, so the task completes at once.
    if (!context)
        co_return;
    // The dialog belongs to the window and can be destroyed with it during the wait below. The
    // QPointer then turns null and the final deleteLater() is skipped. The workspace is held by
    // reference and must outlive the dialog.
    QPointer<QDialog> dialog = new QDialog(context->window());
    dialog->setWindowTitle(L10n::of().searchMessages());
    auto *fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *view = new SearchView(workspace, std::move(author), dialog);
    fill->addWidget(view);
    QObject::connect(view, &SearchView::chosen, dialog, &QDialog::accept);
    co_await showModal(dialog, {.width = dialogWidth, .alignY = dialogAlignY, .eases = true});
    if (dialog)
        dialog->deleteLater();
}

} // namespace tarvolin
