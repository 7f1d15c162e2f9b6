#pragma once

#include "app/models/rows_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

namespace vorlan {

struct PrivacySection {
    QString title;
    QString body;
};

// The privacy summary: the operators' policy exactly as they publish it, then a note of our own
// that names the sentences this desktop build does not bear out.
struct PrivacyPolicyText {
    QString heading;
    QString lastUpdated;
    QString intro;
    QStringList highlights;
    QList<PrivacySection> sections;
    PrivacySection buildNote;

    static const PrivacyPolicyText &policy();
};

class PrivacyPolicyScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString lastUpdated READ lastUpdated CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QStringList highlights READ highlights CONSTANT)
    // Title and body per section, the note last.
    Q_PROPERTY(vorlan::RowsModel *sections READ sections CONSTANT)
public:
    explicit PrivacyPolicyScreenState(QObject *parent = nullptr);

    static QString title() { return QStringLiteral("Privacy Policy"); }
    static QString heading() { return PrivacyPolicyText::policy().heading; }
    static QString lastUpdated() { return PrivacyPolicyText::policy().lastUpdated; }
    static QString intro() { return PrivacyPolicyText::policy().intro; }
    static QStringList highlights() { return PrivacyPolicyText::policy().highlights; }
    RowsModel *sections() const { return m_sections; }

private:
    RowsModel *m_sections;
};

} // namespace vorlan
