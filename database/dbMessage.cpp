/*
 * Converts between the module's Value variant and Firebird's message buffers. InputMessage
 * rebuilds the prepared parameter metadata so that each parameter takes the type of the value
 * actually bound. It then lays out a buffer and stores each value with its null indicator, writing
 * any blobs first. OutputLayout records each result column's type, scale, length, character set
 * and offsets once, and Read turns each fetched buffer into a Row that shares the column names.
 * Dates, times and timestamps are translated between std::chrono and the server's day count and
 * time of day.
 */
#include "dbMessage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace olvenar::db::detail {

namespace {

constexpr unsigned kUtf8CharSet = 4;
constexpr unsigned kOctetsCharSet = 1;
// The longest text bound as VARYING. A longer text is refused unless the prepared parameter is a
// blob, since the blob case is decided before the length check.
constexpr std::size_t kMaxVarcharBytes = 32765;
constexpr unsigned kBlobSegmentBytes = 32768;

// The server counts dates in days from 17 November 1858.
constexpr std::chrono::sys_days kDayZero{std::chrono::year{1858} / 11 / 17};

ISC_DATE ToServerDate(std::chrono::sys_days day) {
  // 17 November 1858 gives 0, and 18 November 1858 gives 1.
  return static_cast<ISC_DATE>((day - kDayZero).count());
}
std::chrono::sys_days FromServerDate(ISC_DATE date) {
  return kDayZero + std::chrono::days{date};
}

ISC_TIMESTAMP ToServerTimestamp(Timestamp timestamp) {
  // Flooring to days splits the timestamp into a date and the time since midnight, which also
  // holds for moments before 1970. The remainder is stored as Time's count, the same unit
  // FromServerTimestamp reads back with Time{...}.
  const auto day = std::chrono::floor<std::chrono::days>(timestamp);
  return ISC_TIMESTAMP{ToServerDate(std::chrono::sys_days{day.time_since_epoch()}),
                       static_cast<ISC_TIME>((timestamp - day).count())};
}
Timestamp FromServerTimestamp(const ISC_TIMESTAMP& timestamp) {
  // The server day is taken as a local_days, so no time zone is applied in either direction.
  const std::chrono::local_days day{FromServerDate(timestamp.timestamp_date).time_since_epoch()};
  return Timestamp{day} + Time{timestamp.timestamp_time};
}

template <typename T>
void Put(unsigned char* buffer, unsigned offset, const T& value) {
  // memcpy is used instead of a pointer cast because offsets from the metadata need not be aligned
  // for T.
  std::memcpy(buffer + offset, &value, sizeof value);
}
template <typename T>
T Take(const unsigned char* buffer, unsigned offset) {
  T value;
  std::memcpy(&value, buffer + offset, sizeof value);
  return value;
}

ISC_QUAD WriteBlob(Firebird::ThrowStatusWrapper* status, BlobContext blobs,
                   std::string_view bytes) {
  ISC_QUAD id{};
  // Closing releases the blob; until then a failure leaves it to the guard.
  Released<Firebird::IBlob> blob(
      blobs.Attachment->createBlob(status, blobs.Transaction, &id, 0, nullptr));
  // Writes segments of at most 32768 bytes. An empty text creates an empty blob and writes no
  // segment.
  for (std::size_t done = 0; done < bytes.size(); done += kBlobSegmentBytes) {
    const std::string_view segment = bytes.substr(done, kBlobSegmentBytes);
    blob->putSegment(status, static_cast<unsigned>(segment.size()), segment.data());
  }
  blob->close(status);
  blob.Forget();
  return id;
}

Bytes ReadBlob(Firebird::ThrowStatusWrapper* status, BlobContext blobs, ISC_QUAD id) {
  Bytes bytes;
  Released<Firebird::IBlob> blob(
      blobs.Attachment->openBlob(status, blobs.Transaction, &id, 0, nullptr));
  std::array<unsigned char, kBlobSegmentBytes> segment;
  unsigned length = 0;
  // Each call fills at most one buffer and reports its length, and those bytes are appended until
  // the blob reports no more data.
  while (blob->getSegment(status, static_cast<unsigned>(segment.size()), segment.data(), &length) !=
         Firebird::IStatus::RESULT_NO_DATA) {
    bytes.insert(bytes.end(), segment.begin(), segment.begin() + length);
  }
  blob->close(status);
  blob.Forget();
  return bytes;
}

std::string_view AsChars(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Fits the prepared parameter `index` to the value's own type.
void DescribeParameter(Firebird::ThrowStatusWrapper* status, Firebird::IMetadataBuilder* builder,
                       unsigned index, unsigned preparedType, const Value& value,
                       const std::string& name) {
  auto describe = [&](unsigned type, unsigned length) {
    builder->setType(status, index, type);
    builder->setLength(status, index, length);
    builder->setScale(status, index, 0);
    if (type != SQL_BLOB) builder->setSubType(status, index, 0);
  };
  // A value goes to a blob when the statement prepared a blob there or when the value is Bytes, so
  // a text bound to a blob column keeps the blob type.
  const bool toBlob = preparedType == SQL_BLOB || std::holds_alternative<Bytes>(value);
  // A null keeps the prepared description; only its null flag is set later.
  if (IsNull(value)) return;
  if (toBlob) {
    describe(SQL_BLOB, sizeof(ISC_QUAD));
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    if (text->size() > kMaxVarcharBytes) {
      throw DatabaseError("The text for :" + name + " is longer than " +
                          std::to_string(kMaxVarcharBytes) + " bytes");
    }
    // The length is the text's byte count, but at least 1. An empty text is therefore described as
    // one byte and stored with a length of 0.
    describe(SQL_VARYING, static_cast<unsigned>(std::max<std::size_t>(text->size(), 1)));
    builder->setCharSet(status, index, kUtf8CharSet);
  } else if (std::holds_alternative<std::int64_t>(value)) {
    // Every integer is described as a 64-bit INT64 with scale 0, whatever type was prepared.
    describe(SQL_INT64, sizeof(ISC_INT64));
  } else if (std::holds_alternative<Date>(value)) {
    describe(SQL_TYPE_DATE, sizeof(ISC_DATE));
  } else if (std::holds_alternative<Time>(value)) {
    describe(SQL_TYPE_TIME, sizeof(ISC_TIME));
  } else {
    // Any other value is a Timestamp.
    describe(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
  }
}

void StoreParameter(Firebird::ThrowStatusWrapper* status, unsigned char* buffer, unsigned offset,
                    unsigned type, const Value& value, BlobContext blobs) {
  if (type == SQL_BLOB) {
    const auto* bytes = std::get_if<Bytes>(&value);
    // A text bound to a blob is written as its raw bytes.
    Put(buffer, offset,
        WriteBlob(status, blobs, bytes ? AsChars(*bytes) : std::get<std::string>(value)));
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    // A two-byte length comes first, then the bytes. The 32765-byte limit checked in
    // DescribeParameter keeps the length within the 16-bit count.
    Put(buffer, offset, static_cast<std::uint16_t>(text->size()));
    std::memcpy(buffer + offset + sizeof(std::uint16_t), text->data(), text->size());
  } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
    Put(buffer, offset, static_cast<ISC_INT64>(*number));
  } else if (const auto* date = std::get_if<Date>(&value)) {
    Put(buffer, offset, ToServerDate(std::chrono::sys_days{*date}));
  } else if (const auto* time = std::get_if<Time>(&value)) {
    Put(buffer, offset, static_cast<ISC_TIME>(time->count()));
  } else {
    Put(buffer, offset, ToServerTimestamp(std::get<Timestamp>(value)));
  }
}

}  // namespace

InputMessage::InputMessage(Firebird::ThrowStatusWrapper* status,
                           Firebird::IMessageMetadata* prepared,
                           const std::vector<std::string>& names, const std::vector<Value>& values,
                           BlobContext blobs) {
  Released<Firebird::IMetadataBuilder> builder(prepared->getBuilder(status));
  for (unsigned i = 0; i < values.size(); ++i) {
    // names and values are matched by index; a name is used only in the too-long-text error.
    DescribeParameter(status, builder.Get(), i, prepared->getType(status, i), values[i], names[i]);
  }
  metadata_ = builder->getMetadata(status);

  const unsigned length = metadata_->getMessageLength(status);
  // The buffer is held as 64-bit words so that its start is aligned for any field. The size rounds
  // up: a 20-byte message takes 20/8+1 = 3 words, 24 bytes.
  buffer_.assign(length / sizeof(std::uint64_t) + 1, 0);
  auto* bytes = reinterpret_cast<unsigned char*>(buffer_.data());
  for (unsigned i = 0; i < values.size(); ++i) {
    const bool isNull = IsNull(values[i]);
    // A null indicator of -1 means null, and 0 means a value follows.
    Put(bytes, metadata_->getNullOffset(status, i), static_cast<std::int16_t>(isNull ? -1 : 0));
    if (!isNull) {
      // Offsets and types come from the rebuilt metadata_, not from the prepared one, so they
      // match what DescribeParameter set.
      StoreParameter(status, bytes, metadata_->getOffset(status, i), metadata_->getType(status, i),
                     values[i], blobs);
    }
  }
}

InputMessage::~InputMessage() {
  // getMetadata handed this object its own reference, which is released here.
  if (metadata_) metadata_->release();
}

OutputLayout::OutputLayout(Firebird::ThrowStatusWrapper* status,
                           Firebird::IMessageMetadata* metadata) {
  // The names are built once and shared by every Row this layout reads.
  auto names = std::make_shared<Row::Names>();
  const unsigned count = metadata->getCount(status);
  for (unsigned i = 0; i < count; ++i) {
    names->emplace_back(metadata->getAlias(status, i));
    columns_.push_back(Column{metadata->getType(status, i), metadata->getScale(status, i),
                              metadata->getLength(status, i), metadata->getCharSet(status, i),
                              metadata->getOffset(status, i), metadata->getNullOffset(status, i)});
  }
  names_ = std::move(names);
  // The size of the fetch buffer a caller must supply for each row passed to Read.
  bufferSize_ = metadata->getMessageLength(status);
}

Row OutputLayout::Read(Firebird::ThrowStatusWrapper* status, const unsigned char* buffer,
                       BlobContext blobs) const {
  std::vector<Value> values;
  values.reserve(columns_.size());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    values.push_back(ReadColumn(status, columns_[i], (*names_)[i], buffer, blobs));
  }
  return Row(names_, std::move(values));
}

Value OutputLayout::ReadColumn(Firebird::ThrowStatusWrapper* status, const Column& column,
                               const std::string& name, const unsigned char* buffer,
                               BlobContext blobs) const {
  // A nonzero null indicator returns Null before the data is touched.
  if (Take<std::int16_t>(buffer, column.NullOffset) != 0) return Null{};
  const unsigned char* data = buffer + column.Offset;
  const bool isInteger =
      column.Type == SQL_SHORT || column.Type == SQL_LONG || column.Type == SQL_INT64;
  // Only integers with scale 0 become int64. A scaled integer falls through to the switch below,
  // which has no case for it and raises DatabaseError.
  if (isInteger && column.Scale == 0) {
    switch (column.Type) {
      case SQL_SHORT:
        return std::int64_t{Take<std::int16_t>(data, 0)};
      case SQL_LONG:
        return std::int64_t{Take<std::int32_t>(data, 0)};
      default:
        return std::int64_t{Take<std::int64_t>(data, 0)};
    }
  }
  switch (column.Type) {
    case SQL_VARYING:
      // The first two bytes hold the length, and the text follows.
      return std::string(reinterpret_cast<const char*>(data) + sizeof(std::uint16_t),
                         Take<std::uint16_t>(data, 0));
    case SQL_TEXT: {
      // Fixed-length text comes padded; the padding is not part of the value.
      std::string text(reinterpret_cast<const char*>(data), column.Length);
      const char pad = column.CharSet == kOctetsCharSet ? '\0' : ' ';
      // For OCTETS the padding is zero bytes, otherwise spaces, so a CHAR(5) holding "ab   "
      // becomes "ab". On an all-padding text, npos + 1 wraps to 0 and the result is empty.
      text.erase(text.find_last_not_of(pad) + 1);
      return text;
    }
    case SQL_BLOB:
      // The blob is read whole, in the transaction carried by blobs.
      return ReadBlob(status, blobs, Take<ISC_QUAD>(data, 0));
    case SQL_TYPE_DATE:
      return Date{FromServerDate(Take<ISC_DATE>(data, 0))};
    case SQL_TYPE_TIME:
      return Time{Take<ISC_TIME>(data, 0)};
    case SQL_TIMESTAMP:
      return FromServerTimestamp(Take<ISC_TIMESTAMP>(data, 0));
    default:
      throw DatabaseError("Column " + name + " has the type " + std::to_string(column.Type) +
                          ", which this program does not read");
  }
}

}  // namespace olvenar::db::detail
