// Message buffers of the client library: values in for parameters, rows out of results.
// Not included by the public headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbFirebird.h"
#include "dbRow.h"
#include "dbValue.h"

namespace olvenar::db::detail {

// Where blobs are created and read.
struct BlobContext {
  Firebird::IAttachment* Attachment;
  Firebird::ITransaction* Transaction;
};

// The parameters of one execution. Each non-null value is passed in its own type (text as
// UTF-8), so the server converts it to the parameter's type; a null keeps the prepared type.
class InputMessage {
 public:
  InputMessage(Firebird::ThrowStatusWrapper* status, Firebird::IMessageMetadata* prepared,
               const std::vector<std::string>& names, const std::vector<Value>& values,
               BlobContext blobs);
  ~InputMessage();
  InputMessage(const InputMessage&) = delete;
  InputMessage& operator=(const InputMessage&) = delete;

  Firebird::IMessageMetadata* Metadata() const { return metadata_; }
  void* Buffer() { return buffer_.data(); }

 private:
  Firebird::IMessageMetadata* metadata_ = nullptr;
  std::vector<std::uint64_t> buffer_;  // 8-byte aligned, as the offsets expect
};

// The output columns of a prepared statement, read once.
class OutputLayout {
 public:
  OutputLayout(Firebird::ThrowStatusWrapper* status, Firebird::IMessageMetadata* metadata);

  std::size_t BufferSize() const { return bufferSize_; }
  Row Read(Firebird::ThrowStatusWrapper* status, const unsigned char* buffer,
           BlobContext blobs) const;

 private:
  struct Column {
    unsigned Type;
    int Scale;
    unsigned Length;
    unsigned CharSet;
    unsigned Offset;
    unsigned NullOffset;
  };

  Value ReadColumn(Firebird::ThrowStatusWrapper* status, const Column& column,
                   const std::string& name, const unsigned char* buffer, BlobContext blobs) const;

  std::vector<Column> columns_;
  std::shared_ptr<const Row::Names> names_;
  std::size_t bufferSize_ = 0;
};

}  // namespace olvenar::db::detail
