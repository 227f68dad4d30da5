/*
 * Computes SHA-256 and MD5 over the same bytes with OpenSSL and gives both as hex text. Contexts
 * owns the two OpenSSL contexts and starts them on construction; the update methods feed them,
 * finalize turns each into text, and reset starts them again for the next file. The digest
 * implementations are shared by all hashers in the process, while the running state belongs to one
 * hasher.
 */
#include "model/DualHasher.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace {

// The two digests' implementations, looked up once: naming them afresh for
// every file makes the library search its providers, under a lock, each time.
const EVP_MD* digestNamed(const char* name, const EVP_MD* fallback) {
    // A fetched digest is a reference the caller owns. It is kept in a static for the life of the
    // process, so it is deliberately not freed.
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, name, nullptr);
    return fetched ? fetched : fallback;
}
const EVP_MD* sha256Digest() {
    // Initialisation of a function's static is thread-safe in C++, so hashers created on several
    // threads at once still cause a single lookup.
    static const EVP_MD* const digest = digestNamed("SHA256", EVP_sha256());
    return digest;
}
const EVP_MD* md5Digest() {
    static const EVP_MD* const digest = digestNamed("MD5", EVP_md5());
    return digest;
}

}  // namespace

struct DualHasher::Contexts {
    EVP_MD_CTX* sha256 = EVP_MD_CTX_new();
    EVP_MD_CTX* md5 = EVP_MD_CTX_new();

    Contexts() {
        if (!start()) {
            // The destructor does not run for an object whose constructor throws, so the contexts
            // must be freed by hand here.
            release();
            // Only a broken crypto library gets here; a hash that silently
            // answers nothing would be worse than stopping.
            throw std::runtime_error("OpenSSL digest initialisation failed");
        }
    }
    bool start() {
        // A context that could not be allocated is null and stops the chain before OpenSSL is
        // given it. The same call serves reset, which reuses the contexts instead of allocating
        // new ones.
        return sha256 && md5 && EVP_DigestInit_ex(sha256, sha256Digest(), nullptr) == 1 &&
               EVP_DigestInit_ex(md5, md5Digest(), nullptr) == 1;
    }
    ~Contexts() { release(); }
    void release() {
        EVP_MD_CTX_free(sha256);
        EVP_MD_CTX_free(md5);
        sha256 = md5 = nullptr;
    }
};

namespace {

QString finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1) throw std::runtime_error("OpenSSL digest failed");
    static const char kHex[] = "0123456789abcdef";
    // Two characters per byte, high half first: 32 bytes of SHA-256 make 64 characters, and the
    // byte 0xa3 becomes "a3".
    QString text(qsizetype(length) * 2, Qt::Uninitialized);
    QChar* out = text.data();
    for (unsigned int i = 0; i < length; ++i) {
        *out++ = QLatin1Char(kHex[digest[i] >> 4]);
        *out++ = QLatin1Char(kHex[digest[i] & 0x0f]);
    }
    return text;
}

}  // namespace

DualHasher::DualHasher(ChecksumAlgorithm) : m_contexts(std::make_unique<Contexts>()) {}
// Defaulted here because unique_ptr can delete Contexts only where that type is complete.
DualHasher::~DualHasher() = default;
DualHasher::DualHasher(DualHasher&&) noexcept = default;
DualHasher& DualHasher::operator=(DualHasher&&) noexcept = default;

void DualHasher::update(QByteArrayView data) {
    updateSHA256(data);
    updateMD5(data);
}

void DualHasher::updateSHA256(QByteArrayView data) {
    // An empty view may hold a null pointer, so it is not passed on. A hasher that was fed nothing
    // still finalizes to the digests of empty input.
    if (!data.isEmpty()) EVP_DigestUpdate(m_contexts->sha256, data.data(), size_t(data.size()));
}

void DualHasher::updateMD5(QByteArrayView data) {
    if (!data.isEmpty()) EVP_DigestUpdate(m_contexts->md5, data.data(), size_t(data.size()));
}

void DualHasher::reset() {
    if (!m_contexts->start()) throw std::runtime_error("OpenSSL digest initialisation failed");
}

DualHash DualHasher::finalize() {
    DualHash hash;
    hash.sha256 = finish(m_contexts->sha256);
    hash.md5 = finish(m_contexts->md5);
    return hash;
}
