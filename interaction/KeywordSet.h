#pragma once
// The keywords an input request accepts, built from a comma-separated list.
// Each keyword can be typed as any leading part that starts with its shortest
// unique prefix; the prompt shows that prefix in capitals (Arc, OBject, ZAxis).
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class KeywordSet {
public:
    KeywordSet() = default;
    explicit KeywordSet(const QString& list) { Set(list); }

    // Lower-cases and splits the list at ','; empty pieces are dropped, pieces
    // are not trimmed, and of repeated keywords only the last one counts.
    void Set(const QString& list);
    void Clear();

    // The keyword's index, -1 for no match, -2 for a word that fits several
    // keywords (GetMessage then tells which: "CLose or COpy ?").
    int Match(const QString& word);

    bool IsEmpty() const { return !nonEmpty_; }
    int GetCount() const { return int(keywords_.size()); }
    // The lower-case keyword; "" outside the range.
    QString GetKeyword(int index) const;
    QString GetPrefix(int index) const;
    // The display forms joined by "," without blanks.
    const QString& GetDisplay() const { return display_; }
    const QStringList& GetDisplayForms() const { return displayForms_; }
    // The ambiguity message of the last failed match, "" otherwise.
    const QString& GetMessage() const { return message_; }

private:
    bool nonEmpty_ = false;
    std::vector<std::pair<QString, QString>> keywords_;  // unique prefix -> keyword
    QString display_;
    QStringList displayForms_;
    QString message_;
};
