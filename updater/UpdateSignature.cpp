/*
 * Builds the exact bytes that are signed and checks an Ed25519 signature over them with OpenSSL's
 * one-shot EVP_DigestVerify, which Ed25519 requires in place of separate update calls.
 */
#include "updater/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

#ifndef DRAVON_UPDATE_PUBLIC_KEY
#define DRAVON_UPDATE_PUBLIC_KEY ""
#endif

QByteArray UpdateSignedMessage(const QString& name, const QString& version, const QByteArray& sha256)
{
    // The zero bytes keep the fields apart: name ab with version c and name a with version bc give
    // different messages.
    return name.toUtf8() + '\0' + version.toUtf8() + '\0' + sha256;
}

bool VerifyUpdateSignature(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    // Wrong sizes are refused before OpenSSL is touched.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    // The key and the context are freed on every return path.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest is passed as null, since Ed25519 hashes internally.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

// Decodes the key text given at build time from base64.
QByteArray BuiltInUpdateKey() { return QByteArray::fromBase64(QByteArrayLiteral(DRAVON_UPDATE_PUBLIC_KEY)); }
