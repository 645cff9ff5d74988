// EditorPreview: the profile as others will see it, built live from the editor's unsaved values,
// with the "About me" field inside it.
#pragma once

#include <QFrame>
#include <QPointer>

namespace tarvolin {

class BioField;
class ProfileEdits;
class ThemedLabel;
class Workspace;

class EditorPreview : public QWidget
{
    Q_OBJECT

public:
    EditorPreview(Workspace &workspace, ProfileEdits &edits, QWidget *parent = nullptr);

    BioField *bio() const { return m_bio; }
    QString shownName() const;
    // Follows the edits.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTop();
    void replaceTop();

    Workspace &m_ws;
    ProfileEdits &m_edits;
    ThemedLabel *m_caption;
    QFrame *m_card;
    QPointer<QWidget> m_top;
    ThemedLabel *m_name;
    ThemedLabel *m_username;
    BioField *m_bio;
};

} // namespace tarvolin
