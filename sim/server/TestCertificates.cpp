// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace zpx::sim {
namespace {

// OpenSSL deleters for unique_ptr, so a key or certificate is freed when require() throws partway
// through building it.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// Every OpenSSL failure below ends up here, as a std::runtime_error whose message starts with
// "test certificates: ".
void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  require(key != nullptr, "no key");
  return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  // No config database is loaded, so this must come before conf_nid. The issuer and subject set
  // next let "hash" and "keyid:always" find their keys.
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  require(extension != nullptr, "bad extension");
  // X509_add_ext stores its own copy, so the extension built here is freed straight after.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// An unsigned certificate for `subject`'s key, named `commonName`, issued by
// `issuer` (by itself when null).
Certificate makeCertificate(EVP_PKEY* subject, const std::string& commonName, X509* issuer, long serial,
                            long fromDays, long toDays) {
  Certificate certificate(X509_new());
  require(certificate != nullptr, "no certificate");
  X509* c = certificate.get();
  // Version value 2 means X.509 v3, which is what allows the extensions added later.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  // Days become seconds from now: fromDays -1 gives 86400 s in the past, and toDays 30 gives
  // 2,592,000 s ahead.
  X509_gmtime_adj(X509_getm_notBefore(c), fromDays * 86400L);
  X509_gmtime_adj(X509_getm_notAfter(c), toDays * 86400L);
  X509_set_pubkey(c, subject);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("ZPX test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  // With no issuer, the issuer name is the certificate's own subject, making it self-issued.
  X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
  return certificate;
}

// Must run after every addExtension call, because anything added after signing is not covered by
// the signature.
void sign(X509* certificate, EVP_PKEY* key) { require(X509_sign(certificate, key, EVP_sha256()) > 0, "cannot sign"); }

void writeCertificate(const std::string& path, X509* certificate) {
  FILE* file = std::fopen(path.c_str(), "w");
  require(file != nullptr, "cannot write the certificate");
  const bool ok = PEM_write_X509(file, certificate) == 1;
  // The file is closed even when the PEM write failed, and both outcomes must succeed.
  require(std::fclose(file) == 0 && ok, "cannot write the certificate");
}

void writeKey(const std::string& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  require(file != nullptr, "cannot write the key");
  // The private key is written unencrypted, with no cipher or passphrase.
  const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  require(std::fclose(file) == 0 && ok, "cannot write the key");
}

bool isIpAddress(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

struct TestCertificateAuthority::Keys {
  Key key;
  Certificate certificate;
};

TestCertificateAuthority::TestCertificateAuthority(std::string folder, std::string name)
    : folder_(std::move(folder)), keys_(std::make_unique<Keys>()) {
  keys_->key = newKey();
  // serial_ starts at 1, so the authority gets serial 1 and each certificate it issues gets the
  // next number.
  keys_->certificate = makeCertificate(keys_->key.get(), name + " authority", nullptr, serial_++, -1, 365);
  X509* ca = keys_->certificate.get();
  addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  // This subject key identifier is what issue()'s "keyid:always" authority key identifier copies,
  // so it must be present before any issue().
  addExtension(ca, ca, NID_subject_key_identifier, "hash");
  sign(ca, keys_->key.get());
  caFile_ = folder_ + "/" + name + "-ca.pem";
  writeCertificate(caFile_, ca);
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

IssuedCertificate TestCertificateAuthority::issue(const std::string& label, const std::vector<std::string>& names,
                                                  long validFromDays, long validToDays) {
  // The first name becomes the subject's CN, and every name also goes into the subject alternative
  // names.
  require(!names.empty(), "a certificate needs a name");
  Key key = newKey();
  Certificate certificate = makeCertificate(key.get(), names.front(), keys_->certificate.get(), serial_++,
                                            validFromDays, validToDays);
  X509* c = certificate.get();
  std::string alternatives;
  for (const std::string& name : names) {
    alternatives += (alternatives.empty() ? "" : ",") + std::string(isIpAddress(name) ? "IP:" : "DNS:") + name;
  }
  addExtension(c, keys_->certificate.get(), NID_subject_alt_name, alternatives);
  addExtension(c, keys_->certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(c, keys_->certificate.get(), NID_ext_key_usage, "serverAuth");
  addExtension(c, keys_->certificate.get(), NID_authority_key_identifier, "keyid:always");
  // The certificate is signed with the authority's key, not with the new server key.
  sign(c, keys_->key.get());
  // The label names both files, so reusing a label overwrites the earlier pair.
  IssuedCertificate issued{folder_ + "/" + label + ".pem", folder_ + "/" + label + "-key.pem"};
  writeCertificate(issued.certificateFile, c);
  writeKey(issued.keyFile, key.get());
  return issued;
}

}  // namespace zpx::sim
