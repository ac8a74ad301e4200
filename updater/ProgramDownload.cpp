/*
 * Carries out DownloadProgram: the signature is fetched with its own small limit, then the program
 * streams into a temporary file in the install folder through HttpsGet while HashingFile feeds
 * every written byte into SHA-256, so the file is never read back. The hash, the name and the
 * version form the signed message, and only a verified file is synced, made executable and renamed
 * over the program. Every failure prints one line through Fail and returns false, and until the
 * rename the temporary file is deleted when it goes out of scope.
 */
#include "updater/ProgramDownload.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "support/AtomicFileWrite.h"
#include "updater/HttpsFetch.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdaterMessages.h"
#include "updater/UpdaterUi.h"

namespace {

// A signature file holds the 64 raw bytes of the signature.
constexpr qint64 kMaxSignatureBytes = 1024;

// Always false, so callers can write return Fail(...).
bool Fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "Update download: %s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    return false;
}

// A file being downloaded that also takes its SHA-256.
class HashingFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    QCryptographicHash hash{QCryptographicHash::Sha256};

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        // Only the bytes the file actually took are hashed, so a short write keeps the hash
        // matching the contents.
        const qint64 written = QTemporaryFile::writeData(data, size);
        if (written > 0)
            hash.addData(QByteArrayView(data, written));
        return written;
    }
};

}  // namespace

bool DownloadProgram(const DownloadRequest& request, const InstallLayout& layout, UpdaterUi& ui)
{
    if (!layout.IsValid() || request.version.IsNull())
        return Fail("nothing to download");

    // Fetched first, so a missing signature costs no program download; its size is capped at
    // kMaxSignatureBytes.
    FetchOptions signatureOptions;
    signatureOptions.timeoutMs = 60000;
    signatureOptions.maxBytes = kMaxSignatureBytes;
    signatureOptions.caCertificates = request.caCertificates;
    const FetchResult signature = HttpsGet(request.signature, signatureOptions);
    if (!signature.ok)
        return Fail("no signature", signature.error);

    if (!QDir().mkpath(layout.installFolder))
        return Fail("cannot make the install folder", layout.installFolder);
    // Kept in the install folder itself so the final rename stays on one file system and replaces
    // the program in one step; QTemporaryFile fills XXXXXX with a unique suffix.
    HashingFile part(QDir(layout.installFolder).filePath(QStringLiteral(".download-XXXXXX")));
    if (!part.open())
        return Fail("cannot make a temporary file", layout.installFolder);

    FetchOptions options;
    options.timeoutMs = request.timeoutMs;
    options.maxBytes = request.maxBytes;
    options.caCertificates = request.caCertificates;
    options.sink = &part;
    // Returning true lets the transfer go on after each progress report.
    options.progress = [&ui](qint64 done, qint64 total) {
        ui.Progress(done, total);
        return true;
    };
    // HttpsGet hands its cancel function over through bindCancel; the display's cancel button
    // calls it only once it is bound, so a press before then does nothing.
    std::function<void()> cancel;
    options.bindCancel = [&cancel](std::function<void()> c) { cancel = std::move(c); };
    ui.BeginProgress(UpdaterText(UpdaterMessage::Downloading), [&cancel] {
        if (cancel)
            cancel();
    });
    const FetchResult body = HttpsGet(request.program, options);
    ui.EndProgress();
    if (!body.ok)
        return Fail("download failed", body.error);
    // Pushes buffered data through writeData, so the tail of the file is written and hashed before
    // the hash is read.
    if (!part.flush())
        return Fail("cannot write the download");

    const QByteArray sha256 = part.hash.result();
    // Binding the name and the version means a signature made for another program or another
    // version does not verify for this file.
    const QByteArray message = UpdateSignedMessage(layout.name, request.version.ToString(), sha256);
    if (!VerifyUpdateSignature(request.publicKey, message, signature.body))
        return Fail("the signature does not match the file");

    // Durable and executable before it takes the program's name.
    if (::fsync(part.handle()) != 0 || ::fchmod(part.handle(), 0755) != 0)
        return Fail("cannot finish the download");
    part.close();
    const QByteArray from = QFile::encodeName(part.fileName());
    if (::rename(from.constData(), QFile::encodeName(layout.ProgramFile()).constData()) != 0)
        return Fail("cannot put the program in place", layout.ProgramFile());
    // Auto-removal is switched off only after the rename succeeded; every earlier return lets the
    // destructor delete the partial file.
    part.setAutoRemove(false);  // it has become the program
    // Written after the program is in place, so the version file names the program now installed.
    if (!WriteFileAtomically(layout.VersionFile(), request.version.ToString().toUtf8()))
        return Fail("cannot write the version file");
    return true;
}
