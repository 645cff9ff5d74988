// SettingsFrame: the one layout of every settings dialog: the list of pages with a search, one
// page at a time inside its own DraftPage, all under one UnsavedGuard. Wide, the navigation
// column stands beside the page; narrow, a strip of chips stands above it. Switching pages is
// refused while the open page holds unsaved changes.
#pragma once

#include "ui/settings/draft_page.h"
#include "ui/settings/settings_page.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class DraftPage;
class UnsavedGuard;

class SettingsFrame : public QWidget
{
    Q_OBJECT

public:
    using Go = std::function<void(const QString &title)>;
    // Makes the element at the top of the navigation; it may switch pages with `go`.
    using Header = std::function<QWidget *(Go go, QWidget *parent)>;

    // `pages` holds at least one page; `footer` is taken over.
    SettingsFrame(QString title, QList<SettingsPage> pages, Header header = {},
                  QWidget *footer = nullptr, std::optional<QString> initial = std::nullopt,
                  QWidget *parent = nullptr);

    // Shows the page titled `title`, unless it is shown already or the open page's unsaved
    // changes block leaving it (its save bar then warns).
    void go(const QString &title);
    // From inside a page: switches the frame around `context`; nothing outside any frame.
    static void open(QWidget *context, const QString &title);

    const QString &title() const { return m_title; }
    const QList<SettingsPage> &pages() const { return m_pages; }
    int selectedIndex() const;
    const SettingsPage &selectedPage() const { return m_pages.at(selectedIndex()); }
    DraftPage *page() const { return m_page; }
    UnsavedGuard &guard() const { return *m_guard; }

    bool isNarrow() const { return m_narrow; }
    void setNarrow(bool narrow);
    const QString &query() const { return m_query; }
    // What the search field sets: the text trimmed and lower-cased.
    void setQuery(const QString &text);
    QLineEdit *searchField() const { return m_search; }
    // The navigation as shown, top to bottom: group labels as "# " + text, rows as their titles.
    QStringList navigation() const;

Q_SIGNALS:
    // The header's close button asks to close the dialog.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWide();
    void buildNarrow();
    void fillNavigation();
    void fillChips();
    void showPage();
    void arrange();
    QWidget *makeHeader(const QString &title);

    const QString m_title;
    const QList<SettingsPage> m_pages;
    UnsavedGuard *m_guard;
    std::optional<QString> m_open;
    QString m_query;
    bool m_narrow = false;
    bool m_formSet = false;

    QWidget *m_wide;
    QWidget *m_narrowForm;
    QWidget *m_header = nullptr;
    QWidget *m_footer;
    QLineEdit *m_search = nullptr;
    QWidget *m_navList = nullptr;
    QVBoxLayout *m_navRows = nullptr;
    QVBoxLayout *m_wideRight = nullptr;
    QVBoxLayout *m_narrowColumn = nullptr;
    QHBoxLayout *m_chips = nullptr;
    QScrollArea *m_chipStrip = nullptr;
    QVBoxLayout *m_navColumn = nullptr;
    QPointer<QWidget> m_pageHeader;
    QPointer<DraftPage> m_page;
};

} // namespace tarvolin
