#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/settings/settings_page.h"

namespace lumaplan {

// One section of a release note: its kind ("update", "bug fix") and its bullets.
struct _ReleaseNoteSection {
    QString kind;
    QStringList bullets;
};

struct _ReleaseNote {
    QString version;
    std::vector<_ReleaseNoteSection> sections;
};

// The release notes, oldest first: one card per note with its version in large bold type and each
// section's chip ("Update", "Bug fix") over its bullets. The bullets are written in Korean in every
// language.
class ReleaseNotesPage : public SettingsPage {
    Q_OBJECT

public:
    explicit ReleaseNotesPage(QWidget* parent = nullptr);

    static const std::vector<_ReleaseNote>& notes();
    // The chip of a section kind: "Update" for "update" and "Bug fix" for "bug fix" (trimmed, any
    // case), the kind as written otherwise.
    static QString chipLabel(const QString& kind);

protected:
    void retranslate() override;
    void restyle() override;

private:
    std::vector<QLabel*> m_chips;
};

}  // namespace lumaplan
