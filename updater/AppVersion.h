#pragma once
// The updater's version numbers: major.minor.devel, where a devel other than 0
// marks a development build, and the lists of versions the update server offers.
// Plain values, any thread.
#include <QString>

#include <climits>
#include <vector>

struct AppVersion {
    // What a piece without a digit reads as; orders below every real number.
    static constexpr int NullPiece = INT_MIN;

    int major = 0;
    int minor = 0;
    int devel = 0;

    AppVersion() = default;
    AppVersion(int ma, int mi, int de = 0) : major(ma), minor(mi), devel(de) {}
    explicit AppVersion(const QString& text) { Parse(text); }

    // Replaces all three numbers: the text's first three pieces between full stops,
    // each read from its start ("12abc" is 12, "x" is NullPiece); missing pieces are 0.
    AppVersion& Parse(const QString& text);
    // "major.minor", followed by ".devel" when devel is not 0.
    QString ToString() const;
    // 0.0.0 stands for no version.
    bool IsNull() const { return major == 0 && minor == 0 && devel == 0; }
    bool IsDevelopmentBuild() const { return devel != 0; }
};

bool operator<=(const AppVersion& a, const AppVersion& b);
bool operator==(const AppVersion& a, const AppVersion& b);
inline bool operator!=(const AppVersion& a, const AppVersion& b) { return !(a == b); }
inline bool operator<(const AppVersion& a, const AppVersion& b) { return !(b <= a); }
inline bool operator>(const AppVersion& a, const AppVersion& b) { return !(a <= b); }

// The versions of the server's "versions" text, one a line, in the order read
// (carriage returns ignored, empty lines dropped, duplicates kept).
class AppVersionList {
public:
    AppVersionList() = default;
    explicit AppVersionList(const QString& text);

    int GetCount() const { return int(versions_.size()); }
    const AppVersion& operator[](int i) const { return versions_[size_t(i)]; }
    void Add(const AppVersion& v) { versions_.push_back(v); }
    // Each version's text followed by a line feed.
    QString ToString() const;

    // The first of the highest versions above `initial` and not above `bound`;
    // development builds only when allowed. `initial` when there is none.
    AppVersion MaxVersion(const AppVersion& initial, const AppVersion& bound, bool allowDevel) const;

private:
    std::vector<AppVersion> versions_;
};
