/*
 * Lists the saved messages kept in the preferences as clickable rows under a header with a count.
 * Every change of the workspace or the preferences leads to refresh(), which turns the saved
 * entries into row looks and rebuilds the rows only if those looks differ from the ones shown.
 * Rows hold nothing but their index; open() and remove() read the saved list again and check the
 * index against it. Removing therefore touches only the preferences, and the rows follow through
 * the change signal.
 */
#include "ui/saved/saved_page.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/preferences/preferences.h"
#include "state/store/account.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/empty_state.h"
#include "ui/common/held_list.h"
#include "ui/common/icon_action.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/saved/saved_row_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// Appears only in the header's count line; nothing on this page cuts the list to it.
constexpr int kLimit = 100;
constexpr int kInset = 16;
constexpr int kMaxWidth = 720;
constexpr int kIcon = 20;
constexpr int kRadius = 7;
constexpr int kHeaderHeight = 52;
constexpr tokens::TextStyle kTitle = tokens::labelLarge.withWeight(tokens::bold);
constexpr tokens::TextStyle kRowTitle = tokens::labelLarge.withWeight(tokens::medium);
constexpr tokens::TextStyle kDetail = tokens::bodySmall;

// One saved message: highlighted on hover and press, opened by a click.
class SavedRow : public QWidget
{
public:
    // Both callbacks are moved in: `open` is kept for a click on the row, `remove` goes straight
    // to the close button. An unavailable row gets the arrow cursor and a muted title, but its
    // close button works all the same, so an entry whose channel is gone can still be removed.
    SavedRow(const SavedRowLook &look, std::function<void()> open, std::function<void()> remove, QWidget *parent)
        : QWidget(parent), m_open(std::move(open)), m_available(look.available)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(look.available ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setAccessibleName(look.title + QStringLiteral(". ") + look.detail);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 4, 8);
        row->setSpacing(12);
        row->addWidget(new ThemedIcon(look.icon, kIcon, &TarvolinPalette::textMuted, this), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(new ElidedLabel(look.title, kRowTitle,
                                         look.available ? &TarvolinPalette::text : &TarvolinPalette::textMuted, this));
        texts->addWidget(new ElidedLabel(look.detail, kDetail, &TarvolinPalette::textMuted, this));
        row->addLayout(texts, 1);
        row->addWidget(new IconAction(QStringLiteral("close"), L10n::of().removeFromSaved(),
                                      std::move(remove), {}, false, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse() && !m_pressed)
            return;
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The pressed fill wins over the hover fill, and it stays while the button is held even if
        // the pointer leaves the row.
        painter.setBrush(m_pressed ? palette.control : palette.hover);
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    // The base class is not called because it would ignore the press; accepting it makes this row
    // the one that receives the release.
    void mousePressEvent(QMouseEvent *) override
    {
        m_pressed = true;
        update();
    }
    // Opens only when the button is let go inside the row, so dragging off it cancels the click.
    // The pressed state is reset first and nothing of the row is used after m_open(), since
    // opening may lead to the row's removal.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressed = false;
        update();
        if (rect().contains(event->position().toPoint()) && m_available)
            m_open();
    }

private:
    std::function<void()> m_open;
    bool m_available;
    bool m_pressed = false;
};

} // namespace

SavedPage::SavedPage(Workspace &workspace, std::function<void()> onOpened, std::function<void()> back, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_onOpened(std::move(onOpened)), m_back(std::move(back))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(kInset, 0, kInset, 0);
    line->setSpacing(8);
    if (m_back)
        line->addWidget(new IconAction(QStringLiteral("back"), L10n::of().back(), m_back, {}, false, header));
    else
        line->addWidget(new ThemedIcon(QStringLiteral("bookmark"), kIcon, &TarvolinPalette::textMuted, header));
    auto *title = new ElidedLabel(L10n::of().savedMessages(), kTitle, &TarvolinPalette::text, header);
    line->addWidget(title);
    // Adds 4 to the layout's own spacing of 8, so the title and the count stand 12 apart.
    line->addSpacing(12 - 8);
    m_count = new QLabel(header);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(TarvolinTheme::font(kDetail));
    line->addWidget(m_count, 1);
    column->addWidget(header);

    m_list = addHeldList(column, this, kInset, kMaxWidth, 2);

    // Two sources feed the rows: the workspace gives channels, servers and authors, the
    // preferences give the saved entries. A row's text can thus change while the saved list stays
    // the same.
    connect(&workspace, &Workspace::changed, this, &SavedPage::refresh);
    connect(&workspace.preferences(), &Preferences::changed, this, &SavedPage::refresh);
    colour();
    refresh();
}

QString SavedPage::countLine() const
{
    const qsizetype count = m_workspace.preferences().saved(m_workspace.account().me().id).size();
    return L10n::of().onThisDeviceOnly(QString::number(count), QString::number(kLimit));
}

void SavedPage::refresh()
{
    m_count->setText(countLine());
    const QList<Saved> saved = m_workspace.preferences().saved(m_workspace.account().me().id);
    const QDateTime now = QDateTime::currentDateTime();
    QList<SavedRowLook> looks;
    for (const Saved &one : saved)
        looks << savedRowLook(L10n::of(), m_workspace, one, now);
    // The second condition matters on the first run: with nothing saved, `looks` equals the still
    // empty m_shown, yet neither rows nor the empty state exist, so the build must go on. Kept
    // rows stay correct because their index is resolved only when clicked.
    if (looks == m_shown && (m_empty || !m_rows.isEmpty()))
        return;
    m_shown = looks;
    // Deleted later, not at once, because this can run inside a click on one of these rows: its
    // close button calls remove(), and the preferences' change signal may come back here before
    // that handler has returned.
    for (QWidget *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    if (m_empty) {
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    // takeAt() hands over the layout items, which must be deleted here; the widgets in them are
    // not owned by the items and were scheduled for deletion above.
    while (QLayoutItem *item = m_list->takeAt(0))
        delete item;
    if (saved.isEmpty()) {
        m_empty = new EmptyState(QStringLiteral("bookmark"), L10n::of().nothingSavedYet(),
                                 L10n::of().saveForMyselfInA(),
                                 nullptr, m_list->parentWidget());
        m_list->addWidget(m_empty);
        // A child created after its parent became visible starts hidden, so it is shown
        // explicitly, as are the rows below.
        m_empty->show();
        return;
    }
    for (int i = 0; i < looks.size(); ++i) {
        // The index in `looks` equals the index in the saved list, since refresh() makes one look
        // per entry in the same order.
        auto *row = new SavedRow(looks[i], [this, i] { open(i); }, [this, i] { remove(i); }, m_list->parentWidget());
        m_list->addWidget(row);
        row->show();
        m_rows << row;
    }
}

void SavedPage::open(int row)
{
    const QList<Saved> saved = m_workspace.preferences().saved(m_workspace.account().me().id);
    // Covers an index that no longer fits the list and a channel the workspace does not know; in
    // both cases nothing is opened and m_onOpened does not run.
    if (row < 0 || row >= saved.size() || !m_workspace.channelById(saved[row].c))
        return;
    // The entry and the callback are copied to the stack before navigating, so both remain valid
    // even if goToMessage() causes this page to be destroyed. No member may be used after that
    // call.
    const Saved chosen = saved[row];
    const std::function<void()> onOpened = m_onOpened;
    m_workspace.place().goToMessage(chosen.c, chosen.m);
    if (onOpened)
        onOpened();
}

void SavedPage::remove(int row)
{
    const QString me = m_workspace.account().me().id;
    const QList<Saved> saved = m_workspace.preferences().saved(me);
    // The entry is removed by its message id, not by its position; an index outside the list is
    // ignored.
    if (row >= 0 && row < saved.size())
        m_workspace.preferences().unsave(me, saved[row].m);
}

void SavedPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        colour();
}

// The colour is written into the style sheet as a fixed value, so it does not follow the theme by
// itself and changeEvent() calls this again.
void SavedPage::colour()
{
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(TarvolinTheme::paletteOf(this).textMuted.name()));
}

} // namespace tarvolin
