/*
 * Loads the test key pair from the updater fixtures and signs with it. The public key is base64
 * text decoded to raw bytes. The private key is PEM, which OpenSSL parses and uses to sign the
 * message that UpdateSignedMessage builds from a name, a version and the program's SHA-256. Tests
 * serve that signature beside the program, so the updater's check can be made to pass or, with
 * other inputs, to fail.
 */
#include "UpdateSigning.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "HttpsTestServer.h"
#include "updater/UpdateSignature.h"

QByteArray TestPublicKey()
{
    QFile f(UpdaterFixture("test-update-key.pub"));
    return f.open(QIODevice::ReadOnly) ? QByteArray::fromBase64(f.readAll().trimmed()) : QByteArray();
}

QByteArray SignWithTestKey(const QString& name, const QString& version, const QByteArray& program)
{
    QFile f(UpdaterFixture("test-update-key.pem"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = f.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const QByteArray message =
        UpdateSignedMessage(name, version, QCryptographicHash::hash(program, QCryptographicHash::Sha256));
    QByteArray signature(64, '\0');
    size_t size = 64;
    // A PEM that does not parse leaves key null, and any failed OpenSSL step also returns an empty
    // array, so callers see no signature rather than a wrong one.
    if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size())) != 1)
        return {};
    return signature;
}
