#include "interaction/KeywordSet.h"

#include "support/Translate.h"

namespace {
// The shortest leading part of keywords[self] that no other keyword shares;
// the whole keyword when it is a leading part of another one.
QString UniquePrefix(const QStringList& keywords, int self)
{
    const QString& word = keywords[self];
    for (qsizetype n = 1; n <= word.size(); ++n) {
        const QString head = word.left(n);
        bool shared = false;
        for (int other = 0; other < keywords.size() && !shared; ++other)
            shared = other != self && keywords[other].left(n) == head;
        if (!shared)
            return head;
    }
    return word;
}
}  // namespace

void KeywordSet::Clear()
{
    nonEmpty_ = false;
    keywords_.clear();
    display_.clear();
    displayForms_.clear();
    message_.clear();
}

void KeywordSet::Set(const QString& list)
{
    Clear();
    const QStringList pieces = list.toLower().split(u',', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return;
    QStringList words;
    for (int i = 0; i < pieces.size(); ++i)
        if (pieces.indexOf(pieces[i], i + 1) < 0)  // keep only the last occurrence
            words.append(pieces[i]);
    for (int i = 0; i < words.size(); ++i) {
        const QString prefix = UniquePrefix(words, i);
        keywords_.emplace_back(prefix, words[i]);
        displayForms_.append(prefix.toUpper() + words[i].mid(prefix.size()));
    }
    display_ = displayForms_.join(u',');
    nonEmpty_ = true;
}

int KeywordSet::Match(const QString& typed)
{
    if (!nonEmpty_)
        return -1;
    message_.clear();
    const QString word = typed.toLower();
    // Only the unique prefix is compared; what follows it just must not make
    // the word longer than the keyword.
    for (qsizetype n = word.size(); n >= 1; --n) {
        const QString head = word.left(n);
        for (size_t i = 0; i < keywords_.size(); ++i)
            if (keywords_[i].first == head && keywords_[i].second.size() >= word.size())
                return int(i);
    }
    QStringList candidates;
    for (size_t i = 0; i < keywords_.size(); ++i)
        if (keywords_[i].first.startsWith(word))
            candidates.append(displayForms_[int(i)]);
    if (candidates.isEmpty())
        return -1;
    message_ = candidates.join(tr_(" or ")) + QStringLiteral(" ?");
    return -2;
}

QString KeywordSet::GetKeyword(int index) const
{
    return index >= 0 && index < GetCount() ? keywords_[size_t(index)].second : QString();
}

QString KeywordSet::GetPrefix(int index) const
{
    return index >= 0 && index < GetCount() ? keywords_[size_t(index)].first : QString();
}
