/*
 * Encrypts and decrypts byte buffers with Blowfish under a key built from a password, putting a
 * random IV block in front of every ciphertext, so the output is always one block longer than the
 * input. Inputs shorter than a block use CFB-8, with one block encryption per byte. Longer inputs
 * use CBC, and a trailing partial block is handled by ciphertext stealing, so no padding is added.
 * TCipherKey builds the key schedule once, while EncryptBuffer and DecryptBuffer build a throwaway
 * key for a single call. Decrypt undoes Encrypt step for step, so the two must change together.
 */
#include "library/cipher.h"

#include "library/coretext.h"
#include "library/errors.h"
#include "library/platformfiles.h"

#include <nettle/blowfish.h>
#include <nettle/sha1.h>

#include <array>
#include <cstring>

namespace velka {

namespace {

using TBlock = std::array<uint8_t, CipherBlockSize>;

// Blowfish takes keys of at most 56 bytes, so any longer password is first reduced to its SHA-1
// digest.
constexpr size_t LongestDirectKey = 56;

// The IV only has to be unpredictable; the system's source needs no lock and keeps no shared
// generator state, so concurrent callers are safe.
TBlock RandomIV()
{
    TBlock IV{};
    platform::FillRandom(IV.data(), IV.size());
    return IV;
}

// B must point at a full block; CBC uses this both to mask plaintext before encryption and to
// unmask it after decryption.
TBlock Xor(const TBlock& A, const uint8_t* B)
{
    TBlock Result;
    for (size_t i = 0; i < Result.size(); ++i)
        Result[i] = A[i] ^ B[i];
    return Result;
}

TBlock BlockAt(const uint8_t* Bytes)
{
    TBlock Block;
    std::memcpy(Block.data(), Bytes, Block.size());
    return Block;
}

void Append(std::vector<uint8_t>& Output, const uint8_t* Bytes, size_t Count)
{
    Output.insert(Output.end(), Bytes, Bytes + Count);
}

}  // namespace

// An empty password is refused before any schedule is built. A 40-byte password is used as given,
// and a 60-byte one becomes its 20-byte digest. Digest is declared outside the if so that it
// outlives the blowfish_set_key call that reads Key.
TCipherKey::TCipherKey(const std::string& Password) : Context_(std::make_unique<blowfish_ctx>())
{
    if (Password.empty())
        throw EVelkaError(TCoreText::tr("The cipher needs a password"));
    const auto* Key = reinterpret_cast<const uint8_t*>(Password.data());
    std::array<uint8_t, SHA1_DIGEST_SIZE> Digest{};
    size_t KeyLength = Password.size();
    if (KeyLength > LongestDirectKey) {
        sha1_ctx Hash;
        sha1_init(&Hash);
        sha1_update(&Hash, Password.size(), Key);
        sha1_digest(&Hash, Digest.size(), Digest.data());
        Key = Digest.data();
        KeyLength = Digest.size();
    }
    // nettle runs the published schedule for any length, cycling short keys through the P-array;
    // its result only flags "weak" keys (repeated S-box entries), whose schedule is still complete
    // and is what every other implementation of the format computes, so it is used regardless.
    (void)blowfish_set_key(Context_.get(), KeyLength, Key);
}

TCipherKey::~TCipherKey() = default;

void TCipherKey::EncryptBlock(uint8_t* Block) const
{
    blowfish_encrypt(Context_.get(), CipherBlockSize, Block, Block);
}

void TCipherKey::DecryptBlock(uint8_t* Block) const
{
    blowfish_decrypt(Context_.get(), CipherBlockSize, Block, Block);
}

std::vector<uint8_t> TCipherKey::Encrypt(const uint8_t* Data, int32_t Count) const
{
    std::vector<uint8_t> Output;
    if (Count <= 0)
        return Output;
    const size_t Length = static_cast<size_t>(Count);
    Output.reserve(Length + CipherBlockSize);
    const TBlock IV = RandomIV();
    Append(Output, IV.data(), IV.size());

    // Each plain byte is XORed with the first byte of the encrypted shift register, and the
    // ciphertext byte is then shifted in at the end, so decryption needs EncryptBlock only.
    if (Length < CipherBlockSize) {  // CFB-8
        TBlock Shift = IV;
        for (size_t i = 0; i < Length; ++i) {
            TBlock Stream = Shift;
            EncryptBlock(Stream.data());
            const uint8_t C = Data[i] ^ Stream[0];
            Output.push_back(C);
            std::memmove(Shift.data(), Shift.data() + 1, Shift.size() - 1);
            Shift.back() = C;
        }
        return Output;
    }

    // With Count 20, Blocks is 2 and Tail is 4. The loop encrypts block 0 and block 1 becomes
    // Last. The output is IV, C0, G and F's first 4 bytes, 28 bytes in all. The loop stops one
    // block early because the last full block is handled on its own.
    const size_t Blocks = Length / CipherBlockSize;
    const size_t Tail = Length % CipherBlockSize;
    TBlock Chain = IV;
    for (size_t i = 0; i + 1 < Blocks; ++i) {
        Chain = Xor(Chain, Data + i * CipherBlockSize);
        EncryptBlock(Chain.data());
        Append(Output, Chain.data(), Chain.size());
    }
    const uint8_t* Last = Data + (Blocks - 1) * CipherBlockSize;
    TBlock F = Xor(Chain, Last);
    EncryptBlock(F.data());
    if (Tail == 0) {
        Append(Output, F.data(), F.size());
        return Output;
    }
    // Final partial block: the tail borrows F's last bytes, and both steps chain from the same R.
    TBlock Q = F;
    // Q holds the tail followed by F's last bytes. G, written in full, carries those bytes, and
    // F's first Tail bytes come last, so Decrypt can rebuild F from the two.
    std::memcpy(Q.data(), Last + CipherBlockSize, Tail);
    TBlock G = Xor(Chain, Q.data());
    EncryptBlock(G.data());
    Append(Output, G.data(), G.size());
    Append(Output, F.data(), Tail);
    return Output;
}

std::vector<uint8_t> TCipherKey::Decrypt(const uint8_t* Data, int32_t Count) const
{
    std::vector<uint8_t> Output;
    // Any input no longer than the IV, including a cut-off ciphertext, decrypts to an empty
    // vector.
    if (Count <= CipherBlockSize)
        return Output;
    const TBlock IV = BlockAt(Data);
    const uint8_t* Body = Data + CipherBlockSize;
    const size_t Length = static_cast<size_t>(Count) - CipherBlockSize;
    Output.reserve(Length);

    if (Length < CipherBlockSize) {  // CFB-8
        TBlock Shift = IV;
        for (size_t i = 0; i < Length; ++i) {
            TBlock Stream = Shift;
            EncryptBlock(Stream.data());
            Output.push_back(Body[i] ^ Stream[0]);
            std::memmove(Shift.data(), Shift.data() + 1, Shift.size() - 1);
            // The register takes the ciphertext byte, as in Encrypt, not the recovered plain byte.
            Shift.back() = Body[i];
        }
        return Output;
    }

    const size_t Blocks = Length / CipherBlockSize;
    const size_t Tail = Length % CipherBlockSize;
    TBlock Chain = IV;
    for (size_t i = 0; i + 1 < Blocks; ++i) {
        TBlock Plain = BlockAt(Body + i * CipherBlockSize);
        DecryptBlock(Plain.data());
        Plain = Xor(Plain, Chain.data());
        Append(Output, Plain.data(), Plain.size());
        // Chain is reread from the input because Plain was decrypted in place.
        Chain = BlockAt(Body + i * CipherBlockSize);
    }
    // With a tail, this block is G, and decrypting it gives Q: the tail plaintext followed by F's
    // trailing bytes.
    TBlock Q = BlockAt(Body + (Blocks - 1) * CipherBlockSize);
    DecryptBlock(Q.data());
    Q = Xor(Q, Chain.data());
    if (Tail == 0) {
        Append(Output, Q.data(), Q.size());
        return Output;
    }
    TBlock F = Q;
    // Writing the stored prefix of F over Q's first Tail bytes restores F whole. Decrypting F
    // yields the last full plain block, which is written before the tail taken from Q.
    std::memcpy(F.data(), Body + Blocks * CipherBlockSize, Tail);
    DecryptBlock(F.data());
    F = Xor(F, Chain.data());
    Append(Output, F.data(), F.size());
    Append(Output, Q.data(), Tail);
    return Output;
}

std::vector<uint8_t> EncryptBuffer(const uint8_t* Data, int32_t Count, const std::string& Password)
{
    // Returning before a key is built means an empty buffer with an empty password raises nothing.
    if (Count <= 0)
        return {};
    return TCipherKey(Password).Encrypt(Data, Count);
}

std::vector<uint8_t> DecryptBuffer(const uint8_t* Data, int32_t Count, const std::string& Password)
{
    // As in EncryptBuffer, a buffer too short to decrypt needs no key and raises nothing for an
    // empty password.
    if (Count <= CipherBlockSize)
        return {};
    return TCipherKey(Password).Decrypt(Data, Count);
}

}  // namespace velka
