#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace lumaplan {

// The memo panel of the home page: a header ("Memo Pad" and the collapse arrow) and, while open, the
// memo pad plugged in with setMemoPanel() (an empty card until one is).
class MemoPanelFrame : public QWidget {
    Q_OBJECT

public:
    explicit MemoPanelFrame(QWidget* parent = nullptr);

    void setCollapsed(bool collapsed);
    // With less room than leastOpenHeight() the open panel shows its header only, until the room comes
    // back; the user's own collapse choice is kept apart from this.
    void setSqueezed(bool squeezed);
    bool isSqueezed() const { return m_squeezed; }
    // The header, the pad's tool row and a few lines.
    int leastOpenHeight() const;
    // Takes ownership of the memo pad; nullptr removes it.
    void setMemoPanel(QWidget* panel);
    QWidget* memoPanel() const { return m_panel; }

    QLabel* titleLabel() const { return m_title; }
    QToolButton* collapseButton() const { return m_collapse; }
    QWidget* body() const { return m_body; }
    // The header's height (all the collapsed panel shows).
    int headerHeight() const;

signals:
    void collapseToggled();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    void updateBody();

    bool m_collapsed = false;
    bool m_squeezed = false;
    QLabel* m_title;
    QToolButton* m_collapse;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_placeholder;
    QWidget* m_panel = nullptr;
};

}  // namespace lumaplan
