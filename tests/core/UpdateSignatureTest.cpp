#include "core/UpdateSignature.h"

#include "core/detail/Base64.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <sodium.h>
#include <span>
#include <string>
#include <vector>

namespace hovrin {
namespace {

std::span<const std::byte> bytes(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

// A key pair of the test's own and an archive signed with it.
class UpdateSignatureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_public.data(), m_secret.data());
        publicKey = detail::base64Encode(m_public);
        signature = sign(archive);
    }

    std::string sign(const std::string& data, std::size_t length = crypto_sign_BYTES) const {
        std::array<unsigned char, crypto_sign_BYTES> raw{};
        crypto_sign_detached(raw.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                             m_secret.data());
        std::vector<unsigned char> out(raw.begin(), raw.end());
        out.resize(length, 0x5a);
        return detail::base64Encode(out);
    }

    const std::string archive = std::string("PK\x03\x04", 4) + std::string(5000, 'z');
    std::string publicKey;
    std::string signature;

private:
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> m_public{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> m_secret{};
};

TEST_F(UpdateSignatureTest, SignatureTextForms) {
    ASSERT_EQ(signature.size(), 88u);
    ASSERT_TRUE(signature.ends_with("=="));
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"as written", signature, true},
        {"trailing line break", signature + "\n", true},
        {"blanks and CR LF around", "  \t" + signature + " \r\n", true},
        {"line break inside", signature.substr(0, 40) + "\n" + signature.substr(40), false},
        {"blank inside", signature.substr(0, 40) + " " + signature.substr(40), false},
        {"padding missing", signature.substr(0, 86), false},
        {"half the padding", signature.substr(0, 87), false},
        {"padding too long", signature + "=", false},
        {"junk after the padding", signature + "AA", false},
        {"junk after white space", signature + "\nxyz", false},
        {"empty", "", false},
        {"only white space", " \n ", false},
        {"63 bytes", sign(archive, 63), false},
        {"65 bytes", sign(archive, 65), false},
        {"another archive's signature", sign(archive + "x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateSignature::isValid(c.text, bytes(archive), publicKey), c.valid);
    }
}

TEST_F(UpdateSignatureTest, PublicKeyForms) {
    std::array<unsigned char, 33> longer{};
    struct Case {
        const char* name;
        std::string key;
    };
    const Case refused[] = {
        {"empty", ""},
        {"trailing line break", publicKey + "\n"},
        {"leading blank", " " + publicKey},
        {"31 bytes", detail::base64Encode(std::span(longer).first(31))},
        {"33 bytes", detail::base64Encode(longer)},
        {"padding missing", publicKey.substr(0, publicKey.size() - 1)},
        {"not base64", std::string(44, '*')},
        {"another key", detail::base64Encode(std::span(longer).first(32))},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(UpdateSignature::isValid(signature, bytes(archive), c.key));
    }
    EXPECT_TRUE(UpdateSignature::isValid(signature, bytes(archive), publicKey));
}

TEST_F(UpdateSignatureTest, EveryByteOfTheArchiveCounts) {
    for (std::size_t at : {std::size_t{0}, archive.size() / 2, archive.size() - 1}) {
        std::string changed = archive;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_FALSE(UpdateSignature::isValid(signature, bytes(changed), publicKey)) << at;
    }
    EXPECT_FALSE(UpdateSignature::isValid(signature, bytes(archive.substr(1)), publicKey));
    EXPECT_FALSE(UpdateSignature::isValid(signature, bytes(archive + '\0'), publicKey));
}

} // namespace
} // namespace hovrin
