// sv_vowel_table_pack: packs the readable vowel formant source (one line per vowel, context and
// formant, values in Hz) into the per-vowel context tables that the synthesiser reads: context
// bitmaps, each distinct record once with the record of every rank, codebook headers and
// deduplicated codebooks.
//
//   sv_vowel_table_pack vowel_formants.tsv vowel_table_data.cpp
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/synth/tables/vowel_table_format.h"

namespace {

struct FormantLine {
    int points[4];
    int times[4];
    int onset, offset;
    int bandwidth[3];  // start, middle, end; -1 for F4
    int bandwidthHz = 0;  // the end bandwidth in Hz (the schwas' one bandwidth)
};

struct ContextRecord {
    int bit = 0;
    bool have[4] = {};
    FormantLine formant[4];
};

struct VowelData {
    std::map<int, ContextRecord> records;  // by bitmap bit
};

[[noreturn]] void Fail(int line, const std::string& what) {
    std::fprintf(stderr, "vowel formant source line %d: %s\n", line, what.c_str());
    std::exit(1);
}

char SymbolOf(const std::string& field) { return field == "_" ? ' ' : (field.size() == 1 ? field[0] : 0); }

int Rounded(int value, int offset, int divisor) { return (value - offset + divisor / 2) / divisor; }

// Hz into the track byte coding of F1..F4.
int EncodeFormant(int formant, int hz, int line) {
    const int byte = formant == 0 ? Rounded(hz, 0, 4) : formant == 1 ? Rounded(hz, 500, 8) : Rounded(hz, 0, 16);
    if (byte < 0 || byte > 255) Fail(line, "formant value out of the track coding");
    return byte;
}

int EncodeBandwidth(int hz, int step, int maxField, int line) {
    const int field = Rounded(hz, 0, step);
    if (hz < 0 || field > maxField) Fail(line, "bandwidth out of range");
    return field;
}

// Appends bit fields from the most significant bit of each byte on.
class BitWriter {
public:
    explicit BitWriter(size_t bytes) : bytes_(bytes, 0) {}
    void Write(uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i, ++bit_)
            if ((value >> i) & 1u) bytes_[bit_ / 8] |= static_cast<uint8_t>(0x80u >> (bit_ % 8));
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t bit_ = 0;
};

int IndexWidth(size_t size) {
    int w = 0;
    while ((size_t{1} << w) < size) ++w;
    return w;
}

void EmitArray(std::ostream& out, const std::string& name, const std::vector<uint8_t>& bytes) {
    out << "constexpr uint8_t " << name << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << int(bytes[i]) << ",";
    out << "\n};\n";
}

void EmitArray(std::ostream& out, const std::string& name, const std::vector<uint16_t>& values) {
    out << "constexpr uint16_t " << name << "[" << values.size() << "] = {";
    for (size_t i = 0; i < values.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << values[i] << ",";
    out << "\n};\n";
}

// Orders byte rows for the maps that find repeated ones. std::less would compare them through
// vector's operator<=>, whose inlined memcmp GCC 12 takes for a read of 2^63 bytes.
struct RowLess {
    bool operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
};

// Writes each distinct record of a vowel once (kRecordsN, in order of first use) and the record of
// every rank (kRecordOfRankN): most contexts share their record with others.
bool EmitSharedRecords(std::ostream& out, const std::string& id, const std::vector<uint8_t>& records, size_t size) {
    std::map<std::vector<uint8_t>, uint16_t, RowLess> slots;
    std::vector<uint8_t> distinct;
    std::vector<uint16_t> recordOfRank;
    for (size_t at = 0; at + size <= records.size(); at += size) {
        const std::vector<uint8_t> rec(records.begin() + static_cast<std::ptrdiff_t>(at),
                                       records.begin() + static_cast<std::ptrdiff_t>(at + size));
        auto [it, added] = slots.emplace(rec, static_cast<uint16_t>(slots.size()));
        if (added) distinct.insert(distinct.end(), rec.begin(), rec.end());
        recordOfRank.push_back(it->second);
    }
    if (slots.size() > 0xFFFF) {
        std::fprintf(stderr, "vowel %s: too many distinct records for 16-bit slots\n", id.c_str());
        return false;
    }
    out << "// " << recordOfRank.size() << " contexts, " << slots.size() << " distinct records\n";
    EmitArray(out, "kRecords" + id, distinct);
    EmitArray(out, "kRecordOfRank" + id, recordOfRank);
    return true;
}

// The schwa records (no codebooks): the value of each formant, its time nibble, onset, offset and
// one bandwidth byte (Hz / 2) for F1..F3.
bool PackSchwa(const VowelData& vd, std::vector<uint8_t>& bitmap, std::ostream& out, const std::string& id) {
    std::vector<uint8_t> records;
    for (const auto& [bit, rec] : vd.records) {
        for (int f = 0; f < 4; ++f) {
            if (!rec.have[f]) {
                std::fprintf(stderr, "schwa %s: a context lacks F%d\n", id.c_str(), f + 1);
                return false;
            }
        }
        for (int f = 0; f < 4; ++f) records.push_back(uint8_t(rec.formant[f].points[0]));
        records.push_back(uint8_t(rec.formant[0].times[0] << 4 | rec.formant[1].times[0]));
        records.push_back(uint8_t(rec.formant[2].times[0] << 4 | rec.formant[3].times[0]));
        for (int f = 0; f < 4; ++f) records.push_back(uint8_t(rec.formant[f].onset));
        for (int f = 0; f < 4; ++f) records.push_back(uint8_t(rec.formant[f].offset));
        for (int f = 0; f < 3; ++f) records.push_back(uint8_t(rec.formant[f].bandwidthHz / 2));
        records.push_back(0);  // no exception row
        bitmap[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    }
    out << "// schwa " << VowelIndexTable[std::stoi(id)] << ": " << vd.records.size() << " records\n";
    EmitArray(out, "kBitmap" + id, bitmap);
    if (!EmitSharedRecords(out, id, records, kSchwaRecordBytes)) return false;
    out << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sv_vowel_table_pack SOURCE.tsv OUTPUT.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::array<VowelData, kTableVowelCount> vowels;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string vowel, prev, next, formantName;
        if (!(fields >> vowel >> prev >> next >> formantName)) Fail(line, "expected vowel, previous, next, formant");
        const std::string vowels24 = VowelIndexTable;
        const char v = SymbolOf(vowel);
        const size_t vi = v ? vowels24.find(v) : std::string::npos;
        if (vi == std::string::npos) Fail(line, "not a table vowel: " + vowel);
        const int cp = VowelContextClassOf(SymbolOf(prev));
        const int cn = VowelContextClassOf(SymbolOf(next));
        if (cp < 0 || cn < 0) Fail(line, "neighbour without a context class");
        if (formantName.size() != 2 || formantName[0] != 'F' || formantName[1] < '1' || formantName[1] > '4')
            Fail(line, "formant must be F1..F4");
        const int f = formantName[1] - '1';
        FormantLine fl{};
        int hz[4];
        for (int& h : hz)
            if (!(fields >> h)) Fail(line, "expected four points");
        for (int i = 0; i < 4; ++i) fl.points[i] = EncodeFormant(f, hz[i], line);
        for (int& t : fl.times)
            if (!(fields >> t) || t < 0 || t > 15) Fail(line, "expected four time nibbles 0..15");
        int onset, offset;
        if (!(fields >> onset >> offset)) Fail(line, "expected onset and offset");
        fl.onset = EncodeFormant(f, onset, line);
        fl.offset = EncodeFormant(f, offset, line);
        for (int i = 0; i < 3; ++i) {
            std::string b;
            if (!(fields >> b)) Fail(line, "expected three bandwidths (or - for F4)");
            if (f == 3) {
                if (b != "-") Fail(line, "F4 has no bandwidth track");
                fl.bandwidth[i] = -1;
            } else {
                fl.bandwidth[i] = EncodeBandwidth(std::stoi(b), i == 0 ? 8 : 12, i == 0 ? 63 : 31, line);
                fl.bandwidthHz = std::stoi(b);
                if (fl.bandwidthHz > 510) Fail(line, "bandwidth out of range");
            }
        }
        std::string extra;
        if (fields >> extra) Fail(line, "unexpected field " + extra);
        ContextRecord& rec = vowels[vi].records[cn + kVowelContextClassCount * cp];
        rec.bit = cn + kVowelContextClassCount * cp;
        if (rec.have[f]) Fail(line, "formant given twice for this context");
        rec.have[f] = true;
        rec.formant[f] = fl;
    }

    std::ofstream out(argv[2]);
    out << "// Generated by sv_vowel_table_pack from the vowel formant source: do not edit.\n"
           "#include \"engine/synth/tables/vowel_table_format.h\"\n\nnamespace {\n\n";
    std::vector<std::string> entries;
    for (int vi = 0; vi < kTableVowelCount; ++vi) {
        const VowelData& vd = vowels[vi];
        if (vd.records.empty()) {
            entries.push_back("    {},");
            continue;
        }
        const std::string id = std::to_string(vi);
        std::vector<uint8_t> bitmap(kVowelContextBitmapBytes, 0);
        if (vi < 2) {
            if (!PackSchwa(vd, bitmap, out, id)) return 1;
            entries.push_back("    {kBitmap" + id + ", kRecords" + id + ", {}, {}, {}, kRecordOfRank" + id + "},");
            continue;
        }
        std::vector<std::vector<uint8_t>> codebook(4);
        std::vector<std::vector<int>> rows(4);  // row index of each record per formant
        std::map<std::vector<uint8_t>, int, RowLess> seen[4];
        for (const auto& [bit, rec] : vd.records) {
            for (int f = 0; f < 4; ++f) {
                if (!rec.have[f]) {
                    std::fprintf(stderr, "vowel %c: a context lacks F%d\n", VowelIndexTable[vi], f + 1);
                    return 1;
                }
                const FormantLine& fl = rec.formant[f];
                std::vector<uint8_t> row = {uint8_t(fl.points[0]), uint8_t(fl.points[1]), uint8_t(fl.points[2]),
                                            uint8_t(fl.points[3]), uint8_t(fl.times[0] << 4 | fl.times[1]),
                                            uint8_t(fl.times[2] << 4 | fl.times[3])};
                auto [it, added] = seen[f].emplace(row, int(seen[f].size()));
                if (added) codebook[f].insert(codebook[f].end(), row.begin(), row.end());
                rows[f].push_back(it->second);
            }
            bitmap[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        }
        size_t sizes[4];
        int bits = 0;
        for (int f = 0; f < 4; ++f) {
            sizes[f] = codebook[f].size() / kVowelCodebookRowBytes;
            bits += IndexWidth(sizes[f]);
        }
        if (sizes[3] > 255 || bits > 32) {
            std::fprintf(stderr, "vowel %c: codebooks too large for four index bytes\n", VowelIndexTable[vi]);
            return 1;
        }
        const std::vector<uint8_t> header = {4,
                                             uint8_t(sizes[0] >> 8), uint8_t(sizes[0]),
                                             uint8_t(sizes[1] >> 8), uint8_t(sizes[1]),
                                             uint8_t(sizes[2] >> 8), uint8_t(sizes[2]),
                                             uint8_t(sizes[3]), 0, 0};
        std::vector<uint8_t> records;
        size_t r = 0;
        for (const auto& [bit, rec] : vd.records) {
            BitWriter indexes(4);
            for (int f = 0; f < 4; ++f) indexes.Write(uint32_t(rows[f][r]), IndexWidth(sizes[f]));
            records.insert(records.end(), indexes.Bytes().begin(), indexes.Bytes().end());
            for (int f = 0; f < 4; ++f) records.push_back(uint8_t(rec.formant[f].onset));
            for (int f = 0; f < 4; ++f) records.push_back(uint8_t(rec.formant[f].offset));
            BitWriter bandwidths(6);
            for (int f = 0; f < 3; ++f) bandwidths.Write(uint32_t(rec.formant[f].bandwidth[0]), 6);
            for (int f = 0; f < 3; ++f) bandwidths.Write(uint32_t(rec.formant[f].bandwidth[1]), 5);
            for (int f = 0; f < 3; ++f) bandwidths.Write(uint32_t(rec.formant[f].bandwidth[2]), 5);
            records.insert(records.end(), bandwidths.Bytes().begin(), bandwidths.Bytes().end());
            records.push_back(0);  // no exception row
            ++r;
        }
        out << "// vowel " << VowelIndexTable[vi] << ": " << vd.records.size() << " records\n";
        EmitArray(out, "kBitmap" + id, bitmap);
        if (!EmitSharedRecords(out, id, records, static_cast<size_t>(header[0]) + kVowelRecordTailBytes)) return 1;
        EmitArray(out, "kHeader" + id, header);
        for (int f = 0; f < 4; ++f) EmitArray(out, "kCodebook" + id + "F" + std::to_string(f + 1), codebook[f]);
        out << "\n";
        entries.push_back("    {kBitmap" + id + ", kRecords" + id + ", kHeader" + id + ", {kCodebook" + id + "F1, kCodebook" +
                          id + "F2, kCodebook" + id + "F3, kCodebook" + id + "F4}, {}, kRecordOfRank" + id + "},");
    }
    out << "constexpr VowelTableSet kShipped = {{\n";
    for (const auto& e : entries) out << e << "\n";
    out << "}};\n\n}  // namespace\n\nconst VowelTableSet& ShippedVowelTables() { return kShipped; }\n";
    return out ? 0 : 1;
}
