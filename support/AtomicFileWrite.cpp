#include "support/AtomicFileWrite.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/FileNames.h"

// The new content is written to a file with no name (O_TMPFILE) wherever the file
// system allows it, so a crash while writing leaves nothing behind. Linux cannot
// link such a file over an existing name, so replacing a file still passes through
// a name of our own for the moment of the rename, as every write does where the
// file system has no unnamed files. Such a name is the target's name, a mark and
// six letters or digits; the file holds a lock for as long as its writer lives, and
// the next successful write of the same target removes any that a killed writer
// left (unlocked, ours, a plain file with no other link). Once the target has its
// new name the folder is synced too: only then does the name outlast a power cut.

namespace {

constexpr char kMark[] = ".dravon-save-";
constexpr int kMarkLength = int(sizeof(kMark) - 1);
constexpr int kRandomLength = 6;
constexpr int kNameMax = NAME_MAX;

// The mode a new file gets: 0666 less this process's umask (read, not set: other
// threads may be creating files meanwhile).
mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
    return 0644;
}

// A link is followed to the file it names, so that saving keeps the link.
QByteArray FollowLinks(QByteArray target)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.constData(), to.data(), size_t(to.size()));
        if (n <= 0 || n >= to.size())
            return target;
        to.truncate(qsizetype(n));
        const qsizetype slash = target.lastIndexOf('/');
        target = to.startsWith('/') || slash < 0 ? to : target.left(slash + 1) + to;
    }
    return target;
}

struct Place {
    QByteArray folder;  // "." for a bare name
    QByteArray prefix;  // what every temporary name of this target starts with
};

Place PlaceOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    Place place;
    place.folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    // A name near the longest allowed gives up its end to the mark.
    place.prefix = target.mid(slash + 1).left(kNameMax - kMarkLength - kRandomLength) + kMark;
    return place;
}

bool IsOurTemporaryName(const char* name, const QByteArray& prefix)
{
    const size_t length = std::strlen(name);
    if (length != size_t(prefix.size() + kRandomLength) || std::memcmp(name, prefix.constData(), prefix.size()) != 0)
        return false;
    for (size_t i = size_t(prefix.size()); i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

QByteArray RandomName(const Place& place)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = place.folder + '/' + place.prefix;
    for (int i = 0; i < kRandomLength; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    return name;
}

// Temporary files of this target that a killed writer left. A file whose writer
// still runs holds its lock; a file that merely looks like ours but belongs to
// someone else, is not a plain file or has another link stays.
void RemoveLeftovers(const Place& place)
{
    DIR* dir = ::opendir(place.folder.constData());
    if (!dir)
        return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsOurTemporaryName(entry->d_name, place.prefix))
            continue;
        struct stat st {};
        if (::fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || st.st_nlink != 1)
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Until the folder is synced, a power cut may leave it with the target's old
// entry or none, however well the file itself was synced. A file system that
// cannot sync a folder (EINVAL) keeps its names as well as it can.
bool SyncFolder(int folder, const std::function<int(int)>& sync)
{
    return (sync ? sync(folder) : ::fsync(folder)) == 0 || errno == EINVAL;
}

// A file beside the target for the new content: unnamed where the file system
// allows it, else under a temporary name of ours. Locked while it lives.
class NewContent {
public:
    // `afterNamed` runs whenever a temporary name was made, before its file is locked.
    NewContent(const Place& place, bool unnamedAllowed, const std::function<void()>& afterNamed) : place_(place)
    {
#if defined(O_TMPFILE)
        // Giving an unnamed file a name goes through /proc.
        if (unnamedAllowed && ::access("/proc/self/fd", X_OK) == 0) {
            fd_ = ::open(place.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            // Refused by the file system (or an old kernel): a named file instead.
            if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return;
        }
#else
        (void)unnamedAllowed;
#endif
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX | LOCK_NB);  // where the file system has no locks, nothing marks it live
            return;
        }
        // A named file can be seen before it is locked: another writer of the
        // target may take it for a leftover and remove it in that moment. The
        // lock tells which came first; a file removed first is made again.
        for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
            name_ = place.folder + '/' + place.prefix + QByteArray(kRandomLength, 'X');
            fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
            if (fd_ < 0) {
                name_.clear();
                return;
            }
            if (afterNamed)
                afterNamed();
            const bool locked = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
            if (!locked && errno != EWOULDBLOCK)
                return;  // no locks here: nothing marks it live
            struct stat st {};
            if (!locked || ::fstat(fd_, &st) != 0 || st.st_nlink == 0) {
                // Locked, and so being removed, by another writer, or removed already.
                ::close(fd_);
                fd_ = -1;
                name_.clear();
            }
        }
        if (fd_ < 0)
            errno = EEXIST;
    }
    ~NewContent()
    {
        if (!name_.isEmpty())
            ::unlink(name_.constData());
        if (fd_ >= 0)
            ::close(fd_);
    }
    NewContent(const NewContent&) = delete;
    NewContent& operator=(const NewContent&) = delete;

    int fd() const { return fd_; }

    // Gives the content the target's name, replacing what was there; `beforeReplace`
    // runs at the last moment the target still holds its previous content.
    bool TakeName(const QByteArray& target, const std::function<void()>& beforeReplace)
    {
        auto lastMoment = [&, done = false]() mutable {
            if (beforeReplace && !done)
                beforeReplace();
            done = true;
        };
        if (name_.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            const auto linkAs = [&](const QByteArray& name) {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
            };
            struct stat st {};
            if (::lstat(target.constData(), &st) != 0 && errno == ENOENT) {
                lastMoment();
                if (linkAs(target))
                    return true;
                if (errno != EEXIST)
                    return false;
            }
            // Only a rename replaces a name in one step, and it needs a name to start from.
            for (int attempt = 0; name_.isEmpty(); ++attempt) {
                const QByteArray name = RandomName(place_);
                if (linkAs(name))
                    name_ = name;
                else if (errno != EEXIST || attempt == 100)
                    return false;
            }
        }
        lastMoment();
        if (::rename(name_.constData(), target.constData()) != 0)
            return false;
        name_.clear();
        return true;
    }

private:
    Place place_;
    int fd_ = -1;
    QByteArray name_;  // empty while the file has no name of its own
};

}  // namespace

bool WriteFileAtomically(const QString& path, const std::function<bool(const FileWriter&)>& produce, QString* error,
                         const AtomicWriteHooks& hooks)
{
    // Every step below sets errno on failure; `produce` leaves it alone when it gives up.
    QString reason;
    const auto failed = [&] {
        reason = qt_error_string(errno);
        return false;
    };
    const auto done = [&](bool ok) {
        if (!ok && error)
            *error = reason;
        return ok;
    };
    // By the name's own bytes: QFile would turn a name that is not UTF-8 into another.
    const QByteArray target = FollowLinks(FileNameToBytes(path));
    const Place place = PlaceOf(target);
    struct stat st {};
    // The previous file's permissions carry over; a new one gets the usual.
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : NewFileMode();
    {
        NewContent content(place, !hooks.namedTemporaryOnly, hooks.afterTemporaryNamed);
        if (content.fd() < 0)
            return done(failed());
        const int fd = content.fd();
        const FileWriter write = [&](const char* data, size_t size) {
            while (size > 0) {
                const ssize_t n = ::write(fd, data, size);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    if (n == 0)
                        errno = EIO;
                    return failed();
                }
                data += n;
                size -= size_t(n);
            }
            return true;
        };
        if (::fchmod(fd, mode) != 0)
            return done(failed());
        if (!produce(write))
            return done(false);  // with no reason when its maker gave up
        if (::fsync(fd) != 0)
            return done(failed());
        // Opened before the target changes: a folder that cannot be synced stops the write there.
        const int folder = ::open(place.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return done(failed());
        const bool replaced = content.TakeName(target, hooks.beforeReplace) && SyncFolder(folder, hooks.syncFolder);
        const int reason = errno;
        ::close(folder);
        errno = reason;
        if (!replaced)
            return done(failed());
    }
    RemoveLeftovers(place);
    return true;
}

bool WriteFileAtomically(const QString& path, const std::function<bool(const FileWriter&)>& produce, QString* error)
{
    return WriteFileAtomically(path, produce, error, AtomicWriteHooks{});
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return WriteFileAtomically(
        path, [&](const FileWriter& write) { return write(data.constData(), size_t(data.size())); }, error);
}
