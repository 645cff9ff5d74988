/*
 * Shows one page at a time, with navigation in two forms: a side column with search and rows, or a
 * header over a strip of chips. Both forms are built once and setNarrow() swaps them, moving the
 * single footer and the single open page from one to the other. The open page is remembered by its
 * title; go() changes it once the guard agrees, and showPage() then builds or moves the page and
 * refills the navigation of the current form. The constructor builds both forms before setNarrow()
 * and showPage(), which use their layouts.
 */
#include "ui/settings/settings_frame.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/common/explain.h"
#include "ui/common/group_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/nav_row.h"
#include "ui/common/panel_header.h"
#include "ui/settings/choice_chip.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/unsaved_guard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// A plain fill in one palette colour.
class Fill : public QWidget
{
public:
    Fill(QColor TarvolinPalette::*colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint, so a changed palette shows with the next repaint.
        QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).*m_colour);
    }

private:
    QColor TarvolinPalette::*m_colour;
};

// Wraps `inside` in a frameless area that scrolls one way; the bar of the other direction is off.
// The area takes `inside` over.
QScrollArea *scrolling(QWidget *inside, Qt::Orientation orientation, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    inside->setAutoFillBackground(false);
    if (orientation == Qt::Vertical)
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(inside);
    return area;
}

} // namespace

SettingsFrame::SettingsFrame(QString title, QList<SettingsPage> pages, Header header, QWidget *footer,
                             std::optional<QString> initial, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_pages(std::move(pages)),
      m_guard(new UnsavedGuard(this)), m_open(std::move(initial)), m_footer(nullptr)
{
    // selectedIndex() falls back to 0 and fillNavigation() reads the first page, so there must be
    // at least one.
    Q_ASSERT(!m_pages.isEmpty());
    m_wide = new QWidget(this);
    m_narrowForm = new QWidget(this);
    if (header)
        m_header = header([this](const QString &to) { go(to); }, this);
    if (footer) {
        // 12 pixels around the footer, in either form.
        m_footer = new QWidget(this);
        auto *around = new QVBoxLayout(m_footer);
        around->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
        footer->setParent(m_footer);
        around->addWidget(footer);
    }
    // The header must exist by now, as buildWide() puts it at the top of the side column.
    buildWide();
    buildNarrow();
    // m_formSet lets this first call through whatever m_narrow holds. There is no page yet, so it
    // only places the footer and shows the right form.
    setNarrow(false);
    showPage();
}

// With no title chosen, or one that no page has, the first page counts as open. Of two pages with
// the same title the earlier is found, so titles should be unique.
int SettingsFrame::selectedIndex() const
{
    if (m_open) {
        for (int i = 0; i < m_pages.size(); ++i) {
            if (m_pages.at(i).title == *m_open)
                return i;
        }
    }
    return 0;
}

// Does nothing for the page already open. When the guard blocks, m_open is left alone and the page
// and its navigation stay as they are.
void SettingsFrame::go(const QString &title)
{
    if (title == selectedPage().title)
        return;
    if (UnsavedGuard::blocks(m_page ? static_cast<QWidget *>(m_page) : this))
        return;
    m_open = title;
    showPage();
}

// Goes to the page in the nearest frame around `context`, itself included; outside a frame nothing
// happens.
void SettingsFrame::open(QWidget *context, const QString &title)
{
    for (QWidget *at = context; at; at = at->parentWidget()) {
        if (auto *frame = qobject_cast<SettingsFrame *>(at)) {
            frame->go(title);
            return;
        }
    }
}

// The text is normalised before comparing, so "Sound" and " sound " are the same query and the
// list is not rebuilt between them.
void SettingsFrame::setQuery(const QString &text)
{
    const QString query = text.trimmed().toLower();
    if (query == m_query)
        return;
    m_query = query;
    fillNavigation();
}

void SettingsFrame::setNarrow(bool narrow)
{
    // A repeated call for the same form costs nothing, so it can be made on every resize.
    if (m_formSet && narrow == m_narrow)
        return;
    m_formSet = true;
    m_narrow = narrow;
    // The footer is appended to the column of the new form. In the narrow one showPage()
    // afterwards inserts the page before it, so the footer stays last.
    QVBoxLayout *footerHome = narrow ? m_narrowColumn : m_navColumn;
    if (m_footer) {
        m_footer->setParent(footerHome->parentWidget());
        footerHome->addWidget(m_footer);
        // setParent() hides a widget, so it has to be shown again.
        m_footer->show();
    }
    if (m_header)
        m_header->setVisible(!narrow);
    m_wide->setVisible(!narrow);
    m_narrowForm->setVisible(narrow);
    if (m_page)
        showPage();
    arrange();
}

// The texts of the side list in order, with "# " before a group's label, for example "# Account"
// and then "Profile". When no page matches, the note saying so is the only entry.
QStringList SettingsFrame::navigation() const
{
    QStringList shown;
    if (!m_navList)
        return shown;
    for (int i = 0; i < m_navRows->count(); ++i) {
        // Null for the stretch at the end, which then passes through the casts unlisted.
        QWidget *item = m_navRows->itemAt(i)->widget();
        if (auto *label = qobject_cast<GroupLabel *>(item))
            shown.append(QStringLiteral("# ") + label->text());
        else if (auto *row = qobject_cast<NavRow *>(item))
            shown.append(row->look().label);
        else if (auto *line = qobject_cast<QLabel *>(item))
            shown.append(line->text());
    }
    return shown;
}

void SettingsFrame::buildWide()
{
    auto *row = new QHBoxLayout(m_wide);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *nav = new Fill(&TarvolinPalette::surface, m_wide);
    nav->setObjectName(QStringLiteral("nav"));
    nav->setFixedWidth(navWidth);
    m_navColumn = new QVBoxLayout(nav);
    m_navColumn->setContentsMargins(0, 0, 0, 0);
    m_navColumn->setSpacing(0);
    if (m_header) {
        m_header->setParent(nav);
        m_navColumn->addWidget(m_header);
    }
    m_search = new QLineEdit(nav);
    m_search->setPlaceholderText(L10n::of().search());
    m_search->addAction(TarvolinIcon::icon(QStringLiteral("search"), TarvolinTheme::paletteOf(this).textMuted),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &SettingsFrame::setQuery);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(searchInset, searchInset, searchInset, 0);
    searchRow->addWidget(m_search);
    m_navColumn->addLayout(searchRow);

    m_navList = new QWidget;
    m_navRows = new QVBoxLayout(m_navList);
    m_navRows->setContentsMargins(navListPadding, navListPadding, navListPadding, navListPadding);
    m_navRows->setSpacing(0);
    // The list takes the spare height, which keeps the search above it and a footer added later
    // below it.
    m_navColumn->addWidget(scrolling(m_navList, Qt::Vertical, nav), 1);
    row->addWidget(nav);
    auto *divider = new Fill(&TarvolinPalette::border, m_wide);
    divider->setFixedWidth(1);
    row->addWidget(divider);

    auto *right = new QWidget(m_wide);
    m_wideRight = new QVBoxLayout(right);
    m_wideRight->setContentsMargins(0, 0, 0, 0);
    m_wideRight->setSpacing(0);
    row->addWidget(right, 1);
    fillNavigation();
}

void SettingsFrame::buildNarrow()
{
    m_narrowColumn = new QVBoxLayout(m_narrowForm);
    m_narrowColumn->setContentsMargins(0, 0, 0, 0);
    m_narrowColumn->setSpacing(0);
    // The header is item 0 and the strip item 1 of this column; showPage() counts on that when it
    // inserts the page at 2.
    m_narrowColumn->addWidget(makeHeader(m_title));
    auto *chips = new QWidget;
    m_chips = new QHBoxLayout(chips);
    m_chips->setContentsMargins(chipsEnds, gap, chipsEnds, gap);
    m_chips->setSpacing(chipGap);
    QScrollArea *strip = scrolling(chips, Qt::Horizontal, m_narrowForm);
    // Only the bar is gone: fillChips() can still scroll the strip to the open page's chip.
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(chipsHeight);
    m_chipStrip = strip;
    m_narrowColumn->addWidget(strip);
}

// The button only emits closeRequested(); whether anything closes is up to the receiver.
QWidget *SettingsFrame::makeHeader(const QString &title)
{
    auto *close = new IconAction(QStringLiteral("close"), L10n::of().close(),
                                 [this] { Q_EMIT closeRequested(); });
    return new PanelHeader(title, nullptr, {close}, this);
}

void SettingsFrame::fillNavigation()
{
    // takeAt() hands over the item but not its widget, so both are disposed of. The widgets go
    // later because a click on one of these rows may have led here through go() and showPage().
    while (QLayoutItem *item = m_navRows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const L10n &l10n = L10n::of();
    const int selected = selectedIndex();
    bool anyVisible = false;
    for (const SettingsPage &page : m_pages)
        anyVisible = anyVisible || page.matches(m_query);
    if (!anyVisible) {
        auto *nothing = settingsLabel(l10n.nothingFound(), note,
                                      &TarvolinPalette::textSecondary, m_navList);
        nothing->setContentsMargins(nothingFoundPadding, nothingFoundPadding, nothingFoundPadding,
                                    nothingFoundPadding);
        m_navRows->addWidget(nothing);
        m_navRows->addStretch();
        return;
    }
    // Pages without a group stay under the heading before them. With groups none, "Account", none,
    // the first page is under the frame's title and the other two under "Account". Headings are
    // left out while searching.
    QString group = m_pages.first().group.value_or(m_title);
    if (m_query.isEmpty())
        m_navRows->addWidget(new GroupLabel(group, {}, nullptr, m_navList));
    for (int i = 0; i < m_pages.size(); ++i) {
        const SettingsPage &page = m_pages.at(i);
        if (page.group && *page.group != group) {
            group = *page.group;
            if (m_query.isEmpty())
                m_navRows->addWidget(new GroupLabel(group, {}, nullptr, m_navList));
        }
        if (!page.matches(m_query))
            continue;
        // The row's action keeps its own copy of the title, as it runs long after this loop.
        const QString title = page.title;
        // A long title takes two lines rather than being cut in the narrow column.
        auto *row = new NavRow(NavRowLook{.label = title, .icon = page.icon, .selected = i == selected, .wraps = true},
                               [this, title] { go(title); }, views_metrics::navRowHeight, m_navList);
        if (page.badge) {
            auto *badge = new ThemedLabel(*page.badge, badgeText, &TarvolinPalette::textMuted, row);
            row->setTrailing(badge);
        }
        m_navRows->addWidget(row);
    }
    m_navRows->addStretch();
}

void SettingsFrame::fillChips()
{
    // As in fillNavigation(), the chip just clicked may be among these, so it must outlive this
    // call.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const int selected = selectedIndex();
    ChoiceChip *selectedChip = nullptr;
    for (int i = 0; i < m_pages.size(); ++i) {
        const QString title = m_pages.at(i).title;
        auto *chip = new ChoiceChip(title, i == selected, m_chips->parentWidget());
        connect(chip, &ChoiceChip::clicked, this, [this, title] { go(title); });
        m_chips->addWidget(chip);
        if (i == selected)
            selectedChip = chip;
    }
    m_chips->addStretch();
    // The chip of the open page is brought into view once the strip is laid out.
    QTimer::singleShot(0, m_chipStrip, [strip = m_chipStrip, chip = QPointer<ChoiceChip>(selectedChip)] {
        // Another refill may have deleted the chip before this runs; the pointer is then null.
        if (chip)
            strip->ensureWidgetVisible(chip);
    });
}

// Brings the widgets in line with m_open and m_narrow. It runs after a change of page and after a
// change of form.
void SettingsFrame::showPage()
{
    const SettingsPage &shown = selectedPage();
    // The page carries its title as a property. When only the form changes the titles agree, so
    // the same page moves over and keeps its state instead of being built anew.
    const bool fresh = !m_page || m_page->property("title").toString() != shown.title;
    if (fresh) {
        if (m_page) {
            m_page->hide();
            // Later, since a widget inside the old page may have called open() and still be
            // running.
            m_page->deleteLater();
        }
        m_page = new DraftPage(shown.builder,
                               [](std::exception_ptr failure) { return explain(L10n::of(), failure); }, this);
        m_page->setProperty("title", shown.title);
    }
    if (m_pageHeader) {
        m_pageHeader->hide();
        m_pageHeader->deleteLater();
    }
    if (m_narrow) {
        m_page->setParent(m_narrowForm);
        // Position 2 is right after the header and the strip, and ahead of the footer if there is
        // one.
        m_narrowColumn->insertWidget(2, m_page, 1);
        fillChips();
    } else {
        // Leaving its old parent takes the page out of that parent's layout, so it can be added
        // again below the new header.
        m_page->setParent(m_wide);
        m_pageHeader = makeHeader(shown.title);
        m_pageHeader->setParent(m_wide);
        m_wideRight->addWidget(m_pageHeader);
        m_wideRight->addWidget(m_page, 1);
        m_pageHeader->show();
        fillNavigation();
    }
    // A new page starts hidden and a moved one was hidden by setParent().
    m_page->show();
}

void SettingsFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// The frame has no layout of its own, so both forms are sized by hand. The hidden one is sized too
// and has the right geometry when it is shown.
void SettingsFrame::arrange()
{
    m_wide->setGeometry(rect());
    m_narrowForm->setGeometry(rect());
}

} // namespace tarvolin
