// The message search dialog's content: the field (with the author chip), the scope chips, the
// author picker and the results with "Earlier messages". A chosen hit opens its place at the
// message and asks the dialog to close.
#pragma once

#include "api/models/member.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace tarvolin {

class MessageSearch;
class SearchHitDelegate;
class SearchHitsModel;
class Workspace;

class SearchView : public QWidget
{
    Q_OBJECT

public:
    SearchView(Workspace &workspace, std::optional<Member> author, QWidget *parent = nullptr);

    MessageSearch &search() const { return *m_search; }
    QLineEdit *field() const { return m_field; }
    QLabel *errorLine() const { return m_error; }
    QPushButton *wholeServerChip() const { return m_wholeServer; }
    QPushButton *channelChip() const { return m_channel; }
    QPushButton *authorPicker() const { return m_authorPicker; }
    QWidget *authorChip() const { return m_authorChip; }
    QPushButton *earlier() const { return m_earlier; }
    QListView *hits() const { return m_hits; }
    // The text of the note shown instead of hits; empty while hits or the skeleton show.
    QString noteShown() const;
    // Opens the hit's place at the message and asks to close.
    void choose(int row);

Q_SIGNALS:
    void chosen();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildChips();
    void rebuildAuthor();
    void placeChip();
    void refresh();
    void colour();

    Workspace &m_workspace;
    MessageSearch *m_search;
    QWidget *m_authorChip = nullptr;
    QLineEdit *m_field;
    QLabel *m_error;
    QWidget *m_chips;
    QPushButton *m_wholeServer = nullptr;
    QPushButton *m_channel = nullptr;
    QPushButton *m_authorPicker = nullptr;
    QStackedWidget *m_results;
    QLabel *m_note;
    QLabel *m_small;
    QWidget *m_skeleton;
    QWidget *m_list;
    QListView *m_hits;
    SearchHitsModel *m_model;
    SearchHitDelegate *m_delegate;
    QPushButton *m_earlier;
};

// Shows the search as a modal dialog for the place the user is in, filtered by `author` when
// given; completes when the dialog closes.
QCoro::Task<> openSearch(QWidget *context, Workspace &workspace, std::optional<Member> author);

} // namespace tarvolin
