// hanscribe._hanscribe: the C++ library as a Python extension module. The package hanscribe wraps
// these functions in its public ones, which check the options; this file checks the texts, releases
// the GIL around long conversions and builds the Python results.
#include <Python.h>
#include <pybind11/pybind11.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <hanscribe/hanscribe.h>

namespace py = pybind11;

namespace {

// Below this many code points a conversion keeps the GIL: releasing it costs a thread that wants it back a
// wait for another thread's switch interval, far longer than a short text takes.
constexpr std::size_t kReleaseGilBytes = 4096;

// Long texts are encoded and decoded without the GIL, and a str holding only ASCII is read in place.

// Code point c in UTF-8 at out; returns the end.
inline char* putUtf8(char* out, std::uint32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The code units of a str in UTF-8 at out, lone surrogates as U+FFFD; returns the end.
template <class Unit>
char* putUtf8(char* out, const Unit* units, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    std::uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    out = putUtf8(out, c);
  }
  return out;
}

// A str's text in UTF-8. A short text that is not ASCII takes the UTF-8 that Python caches in the
// str; a long one, and one with lone surrogates (which UTF-8 cannot hold: they become U+FFFD), is
// encoded here, a long one only when view() is first called, which needs no GIL: a str never
// changes, and the caller's reference keeps it alive.
class Utf8Text {
 public:
  explicit Utf8Text(py::handle text) : text_(text.ptr()) {
    if (!PyUnicode_Check(text_)) {
      throw py::type_error(std::string("text must be str, not ") + Py_TYPE(text_)->tp_name);
    }
    if (PyUnicode_READY(text_) < 0) throw py::error_already_set();
    const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(text_));
    isLong_ = length >= kReleaseGilBytes;
    if (PyUnicode_IS_ASCII(text_)) {
      view_ = std::string_view(static_cast<const char*>(PyUnicode_DATA(text_)), length);
    } else if (isLong_) {
      encodeWhenViewed_ = true;
    } else if (Py_ssize_t size = 0; const char* data = PyUnicode_AsUTF8AndSize(text_, &size)) {
      view_ = std::string_view(data, static_cast<std::size_t>(size));
    } else {
      PyErr_Clear();
      encode();
    }
  }

  std::string_view view() {
    if (encodeWhenViewed_) {
      encodeWhenViewed_ = false;
      encode();
    }
    return view_;
  }

  // Whether the conversion is long enough to be worth releasing the GIL for.
  bool isLong() const { return isLong_; }

 private:
  void encode() {
    const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(text_));
    const void* data = PyUnicode_DATA(text_);
    char* end = nullptr;
    switch (PyUnicode_KIND(text_)) {
      case PyUnicode_1BYTE_KIND:
        owned_.reset(new char[length * 2]);
        end = putUtf8(owned_.get(), static_cast<const Py_UCS1*>(data), length);
        break;
      case PyUnicode_2BYTE_KIND:
        owned_.reset(new char[length * 3]);
        end = putUtf8(owned_.get(), static_cast<const Py_UCS2*>(data), length);
        break;
      default:
        owned_.reset(new char[length * 4]);
        end = putUtf8(owned_.get(), static_cast<const Py_UCS4*>(data), length);
        break;
    }
    view_ = std::string_view(owned_.get(), static_cast<std::size_t>(end - owned_.get()));
  }

  PyObject* text_;
  bool isLong_ = false;
  bool encodeWhenViewed_ = false;
  std::string_view view_;
  std::unique_ptr<char[]> owned_;
};

// What a str of some UTF-8 needs: its length, and a largest code point that picks its kind. Both
// come from the bytes alone, taking them for valid UTF-8 (decodeInto checks that): there is a code
// point for each byte that is no continuation byte, and the largest lead byte tells the kind.
struct StrShape {
  Py_ssize_t length = 0;
  Py_UCS4 maxChar = 0;
};

StrShape shapeOf(std::string_view bytes) {
  std::size_t continuations = 0;
  unsigned char largest = 0;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    continuations += (b & 0xC0) == 0x80;
    largest = b > largest ? b : largest;
  }
  const Py_UCS4 maxChar = largest < 0x80 ? 0x7F : largest < 0xC4 ? 0xFF : largest < 0xF0 ? 0xFFFF : 0x10FFFF;
  return {static_cast<Py_ssize_t>(bytes.size() - continuations), maxChar};
}

inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes bytes into out, which has room up to outEnd for the length shapeOf gave, in the kind it
// gave; false where the bytes are not valid UTF-8. (Each code point written takes one byte that is
// no continuation byte, so even invalid bytes cannot overrun out.)
template <class Unit>
bool decodeInto(std::string_view bytes, Unit* out, Unit* const outEnd) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    // The letters of pinyin before its next marked vowel, eight bytes at a time: all eight are
    // widened, and those past the ASCII written over by what follows them.
    if constexpr (std::endian::native == std::endian::little) {
      if (end - p >= 8 && outEnd - out >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        for (int k = 0; k < 8; ++k) out[k] = static_cast<Unit>(p[k]);
        const std::uint64_t high = word & 0x8080808080808080u;
        const int ascii = high == 0 ? 8 : std::countr_zero(high) >> 3;
        p += ascii, out += ascii;
        if (ascii == 8) continue;
      }
    }
    const std::uint32_t b = *p;
    const std::ptrdiff_t left = end - p;
    std::uint32_t c;
    if (b < 0x80) {
      c = b, p += 1;
    } else if (b < 0xE0) {
      if (b < 0xC2 || left < 2 || !isContinuation(p[1])) return false;
      c = ((b & 0x1F) << 6) | (p[1] & 0x3F), p += 2;
    } else if (b < 0xF0) {
      if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2])) return false;
      c = ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F), p += 3;
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return false;
    } else {
      if (b > 0xF4 || left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3])) {
        return false;
      }
      c = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F), p += 4;
      if (c < 0x10000 || c > 0x10FFFF) return false;
    }
    *out++ = static_cast<Unit>(c);
  }
  return true;
}

// Releases the GIL for its lifetime when asked to.
class MaybeReleasedGil {
 public:
  explicit MaybeReleasedGil(bool release) : state_(release ? PyEval_SaveThread() : nullptr) {}
  MaybeReleasedGil(const MaybeReleasedGil&) = delete;
  MaybeReleasedGil& operator=(const MaybeReleasedGil&) = delete;
  ~MaybeReleasedGil() {
    if (state_ != nullptr) PyEval_RestoreThread(state_);
  }

 private:
  PyThreadState* state_;
};

py::str strOfUtf8(std::string_view bytes) {
  PyObject* s = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// The str of a long text in UTF-8 whose shape was found without the GIL: the str is made with the
// GIL and filled without it (no one else can see it yet). Bytes that are not valid UTF-8 go the
// ordinary way, with replacement characters. Call with the GIL held.
py::str strOfLongUtf8(std::string_view bytes, const StrShape& shape) {
  PyObject* s = PyUnicode_New(shape.length, shape.maxChar);
  if (s == nullptr) throw py::error_already_set();
  py::str result = py::reinterpret_steal<py::str>(s);
  bool valid;
  {
    const MaybeReleasedGil gil(true);
    void* data = PyUnicode_DATA(s);
    const auto length = static_cast<std::size_t>(shape.length);
    switch (PyUnicode_KIND(s)) {
      case PyUnicode_1BYTE_KIND:
        valid = decodeInto(bytes, static_cast<Py_UCS1*>(data), static_cast<Py_UCS1*>(data) + length);
        break;
      case PyUnicode_2BYTE_KIND:
        valid = decodeInto(bytes, static_cast<Py_UCS2*>(data), static_cast<Py_UCS2*>(data) + length);
        break;
      default:
        valid = decodeInto(bytes, static_cast<Py_UCS4*>(data), static_cast<Py_UCS4*>(data) + length);
        break;
    }
  }
  return valid ? result : strOfUtf8(bytes);
}

// Keeps the cyclic garbage collector off while a result of millions of small lists is built: every
// few hundred new lists it would otherwise walk all the lists made so far, which takes several times
// longer than making them. Nothing can form a cycle meanwhile; the lists are walked once, later.
class CollectorPause {
 public:
  CollectorPause() : wasEnabled_(PyGC_Disable() != 0) {}
  CollectorPause(const CollectorPause&) = delete;
  CollectorPause& operator=(const CollectorPause&) = delete;
  ~CollectorPause() {
    if (wasEnabled_) PyGC_Enable();
  }

 private:
  bool wasEnabled_;
};

// A Python fallback as the library calls it, from inside a conversion that may have released the
// GIL. It takes the GIL for each call. The first exception it meets is kept, to be raised once the
// conversion is over (an exception thrown through the library would cut the conversion short in
// code that need not expect it); after it, every code point without readings gets none.
//
// The library copies its Args, and with them this function, where it likes, GIL or not: so the
// function holds plain pointers, never a Python reference, and the caller keeps both alive.
class FallbackCall {
 public:
  explicit FallbackCall(PyObject* callable) : callable_(callable) {}

  hanscribe::FallbackFunc func() {
    return [this](std::int32_t r, const hanscribe::Args&) { return call(r); };
  }

  // Raises the exception the fallback raised, if it did. Call with the GIL held.
  void raiseIfFailed() {
    if (failure_) throw std::move(*failure_);
  }

 private:
  std::vector<std::string> call(std::int32_t r) {
    py::gil_scoped_acquire gil;
    if (failure_) return {};
    try {
      return readingsOf(py::reinterpret_borrow<py::object>(callable_)(r));
    } catch (py::error_already_set& e) {
      failure_.emplace(std::move(e));
    } catch (const std::exception& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
      failure_.emplace();
    }
    return {};
  }

  static std::vector<std::string> readingsOf(const py::object& result) {
    if (!PyList_Check(result.ptr()) && !PyTuple_Check(result.ptr())) {
      raiseTypeError(std::string("the fallback must return a list of str, not ") + Py_TYPE(result.ptr())->tp_name);
    }
    std::vector<std::string> readings;
    for (py::handle item : result) {
      if (!PyUnicode_Check(item.ptr())) {
        raiseTypeError(std::string("the fallback must return a list of str, not a list holding ") +
                       Py_TYPE(item.ptr())->tp_name);
      }
      readings.emplace_back(Utf8Text(item).view());
    }
    return readings;
  }

  [[noreturn]] static void raiseTypeError(const std::string& message) {
    PyErr_SetString(PyExc_TypeError, message.c_str());
    throw py::error_already_set();
  }

  PyObject* callable_;
  std::optional<py::error_already_set> failure_;
};

}  // namespace

namespace {

// The readings of one conversion, gathered while the GIL may be released: each distinct reading
// once, as bytes, and for each code point the numbers of its readings. The Python lists are built
// afterwards with one str object for each distinct reading, shared by every character that has it.
//
// The library hands out views into its own caches, whose addresses stay put, so a reading is found
// again by its address without hashing its bytes. A fallback's readings live only during the call,
// and their addresses may come back with other bytes: so a found reading is compared before use.
class GatheredReadings {
 public:
  explicit GatheredReadings(bool heteronym) : heteronym_(heteronym), slots_(kFirstCapacity) {}

  // As a visitor of ForEachPinyin.
  void operator()(std::int32_t, std::span<const std::string_view> readings) {
    if (heteronym_) counts_.push_back(static_cast<std::uint32_t>(readings.size()));
    for (std::string_view reading : readings) ids_.push_back(idOf(reading));
    ++codePoints_;
  }

  // The reading lists, one for each code point visited. Call with the GIL held.
  py::list lists() const {
    std::vector<py::str> strs;
    strs.reserve(texts_.size());
    for (const std::string& text : texts_) strs.push_back(strOfUtf8(text));
    const CollectorPause pause;
    py::list result = newList(codePoints_);
    std::size_t next = 0;
    for (std::size_t i = 0; i < codePoints_; ++i) {
      const std::size_t count = heteronym_ ? counts_[i] : 1;
      PyObject* readings = newList(count).release().ptr();
      PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), readings);
      for (std::size_t k = 0; k < count; ++k) {
        PyObject* s = strs[ids_[next++]].ptr();
        Py_INCREF(s);
        PyList_SET_ITEM(readings, static_cast<Py_ssize_t>(k), s);
      }
    }
    return result;
  }

  static py::list newList(std::size_t size) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(size));
    if (list == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(list);
  }

 private:
  static constexpr std::size_t kFirstCapacity = 1024;  // a power of 2

  struct Slot {
    const char* data = nullptr;
    std::uint32_t id = 0;
  };

  std::uint32_t idOf(std::string_view reading) {
    Slot& slot = slotOf(reading.data());
    if (slot.data == reading.data() && texts_[slot.id] == reading) return slot.id;
    const bool isNew = slot.data == nullptr;
    slot.data = reading.data();
    slot.id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(reading);
    if (isNew && ++used_ * 2 > slots_.size()) grow();
    return static_cast<std::uint32_t>(texts_.size() - 1);
  }

  // The slot holding data, or the empty one where it would go.
  Slot& slotOf(const char* data) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(data) & mask;
    while (slots_[i].data != nullptr && slots_[i].data != data) i = (i + 1) & mask;
    return slots_[i];
  }

  static std::size_t hash(const char* data) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(data) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.data != nullptr) slotOf(slot.data) = slot;
    }
  }

  bool heteronym_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<std::string> texts_;
  std::vector<std::uint32_t> ids_;
  std::vector<std::uint32_t> counts_;
  std::size_t codePoints_ = 0;
};

// The reading lists of the conversions in context, with one str object for each distinct reading.
py::list listsOf(const std::vector<std::vector<std::string>>& lists) {
  std::unordered_map<std::string_view, py::str> strs;
  const CollectorPause pause;
  py::list result = GatheredReadings::newList(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    PyObject* readings = GatheredReadings::newList(lists[i].size()).release().ptr();
    PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), readings);
    for (std::size_t k = 0; k < lists[i].size(); ++k) {
      auto [at, isNew] = strs.try_emplace(lists[i][k]);
      if (isNew) at->second = strOfUtf8(lists[i][k]);
      PyObject* s = at->second.ptr();
      Py_INCREF(s);
      PyList_SET_ITEM(readings, static_cast<Py_ssize_t>(k), s);
    }
  }
  return result;
}

hanscribe::Args argsOf(std::int64_t style, bool heteronym) {
  hanscribe::Args a = hanscribe::NewArgs();
  a.Style = style;
  a.Heteronym = heteronym;
  return a;
}

py::list pinyin(py::handle text, std::int64_t style, bool heteronym, bool context, bool toneSandhi,
                py::handle fallback, const hanscribe::UserWords* words, bool commonReadings) {
  Utf8Text utf8(text);
  hanscribe::Args a = argsOf(style, heteronym);
  std::optional<FallbackCall> fallbackCall;
  if (!fallback.is_none()) {
    fallbackCall.emplace(fallback.ptr());
    a.Fallback = fallbackCall->func();
  }
  if (context) {
    std::vector<std::vector<std::string>> lists;
    {
      MaybeReleasedGil gil(utf8.isLong());
      lists = hanscribe::PinyinInContext(utf8.view(), std::move(a),
                                         hanscribe::ContextOptions{toneSandhi, words, commonReadings});
    }
    if (fallbackCall) fallbackCall->raiseIfFailed();
    return listsOf(lists);
  }
  GatheredReadings gathered(heteronym);
  {
    MaybeReleasedGil gil(utf8.isLong());
    hanscribe::ForEachPinyin(utf8.view(), a, std::ref(gathered));
  }
  if (fallbackCall) fallbackCall->raiseIfFailed();
  return gathered.lists();
}

py::list namePinyin(py::handle name, std::int64_t style, bool heteronym) {
  Utf8Text utf8(name);
  std::vector<std::vector<std::string>> lists;
  {
    MaybeReleasedGil gil(utf8.isLong());
    lists = hanscribe::PinyinOfName(utf8.view(), argsOf(style, heteronym));
  }
  return listsOf(lists);
}

// The str of a conversion's UTF-8 result: a long text's is converted, and its str filled, without the GIL.
template <class Convert>
py::str strOfConversion(const Utf8Text& utf8, Convert convert) {
  if (!utf8.isLong()) return strOfUtf8(convert());
  std::string out;
  StrShape shape;
  {
    const MaybeReleasedGil gil(true);
    out = convert();
    shape = shapeOf(out);
  }
  return strOfLongUtf8(out, shape);
}

hanscribe::ToneForm toneFormOf(int tones) { return static_cast<hanscribe::ToneForm>(tones); }

py::str romanize(py::handle text, int tones, bool capitalize, bool toneSandhi, const hanscribe::UserWords* words) {
  Utf8Text utf8(text);
  const hanscribe::RomanizeOptions o{toneFormOf(tones), capitalize, toneSandhi, words};
  return strOfConversion(utf8, [&] { return hanscribe::Romanize(utf8.view(), o); });
}

py::str ruby(py::handle text, int tones, bool toneSandhi, const hanscribe::UserWords* words) {
  Utf8Text utf8(text);
  const hanscribe::RubyOptions o{toneFormOf(tones), toneSandhi, words};
  return strOfConversion(utf8, [&] { return hanscribe::Ruby(utf8.view(), o); });
}

py::str convertTones(py::handle pinyin, int tones) {
  Utf8Text utf8(pinyin);
  return strOfConversion(utf8, [&] { return hanscribe::ConvertTones(utf8.view(), toneFormOf(tones)); });
}

// The words are taken as a handle: a key is made by the million (a list sorted by it), and the
// binding's conversion of None to a null pointer costs more than the key itself.
py::bytes sortKey(py::handle text, bool names, py::handle words) {
  Utf8Text utf8(text);
  const hanscribe::SortOptions o{names, words.is_none() ? nullptr : words.cast<const hanscribe::UserWords*>()};
  std::string key;
  {
    const MaybeReleasedGil gil(utf8.isLong());
    key = hanscribe::SortKey(utf8.view(), o);
  }
  return py::bytes(key);
}

// The words of Segment, each a tuple (text, readings, capitals).
py::list segment(py::handle text, bool toneSandhi, const hanscribe::UserWords* words) {
  Utf8Text utf8(text);
  std::vector<hanscribe::Word> found;
  {
    const MaybeReleasedGil gil(utf8.isLong());
    found = hanscribe::Segment(utf8.view(), hanscribe::ContextOptions{toneSandhi, words});
  }
  py::list result(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const hanscribe::Word& w = found[i];
    py::list readings(w.readings.size());
    py::list capitals(w.capitals.size());
    for (std::size_t k = 0; k < w.readings.size(); ++k) {
      readings[k] = strOfUtf8(w.readings[k]);
      capitals[k] = py::bool_(w.capitals[k]);
    }
    result[i] = py::make_tuple(strOfUtf8(w.text), readings, capitals);
  }
  return result;
}

// The bytes of a bytes-like object, for as long as it lives.
class BytesView {
 public:
  explicit BytesView(py::handle data) {
    if (PyObject_GetBuffer(data.ptr(), &buffer_, PyBUF_SIMPLE) < 0) throw py::error_already_set();
  }
  ~BytesView() { PyBuffer_Release(&buffer_); }
  BytesView(const BytesView&) = delete;
  BytesView& operator=(const BytesView&) = delete;
  std::string_view view() const { return {static_cast<const char*>(buffer_.buf), static_cast<std::size_t>(buffer_.len)}; }

 private:
  Py_buffer buffer_{};
};

std::size_t linePartEnd(py::handle line, int conversion, std::size_t searched) {
  const BytesView bytes(line);
  return hanscribe::LinePartEnd(bytes.view(), static_cast<hanscribe::LineConversion>(conversion), searched);
}

py::str linePartGap(py::handle part, int conversion) {
  const BytesView bytes(part);
  return strOfUtf8(hanscribe::LinePartGap(bytes.view(), static_cast<hanscribe::LineConversion>(conversion)));
}

py::list positionsOf(const std::vector<std::size_t>& positions) {
  py::list result = GatheredReadings::newList(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    PyObject* position = PyLong_FromSize_t(positions[i]);
    if (position == nullptr) throw py::error_already_set();
    PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), position);
  }
  return result;
}

py::list match(py::handle text, py::handle query, bool initials, bool continuous) {
  Utf8Text utf8(text);
  Utf8Text query8(query);
  std::vector<std::size_t> positions;
  {
    const MaybeReleasedGil gil(utf8.isLong());
    positions = hanscribe::Match(utf8.view(), query8.view(), hanscribe::MatchOptions{initials, continuous});
  }
  return positionsOf(positions);
}

py::list matchAll(py::handle text, py::handle query, bool initials, bool continuous) {
  Utf8Text utf8(text);
  Utf8Text query8(query);
  std::vector<std::vector<std::size_t>> matches;
  {
    const MaybeReleasedGil gil(utf8.isLong());
    matches = hanscribe::MatchAll(utf8.view(), query8.view(), hanscribe::MatchOptions{initials, continuous});
  }
  py::list result = GatheredReadings::newList(matches.size());
  for (std::size_t i = 0; i < matches.size(); ++i) {
    PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), positionsOf(matches[i]).release().ptr());
  }
  return result;
}

hanscribe::UserWords userWordsFromText(py::handle text) {
  Utf8Text utf8(text);
  const MaybeReleasedGil gil(utf8.isLong());
  return hanscribe::UserWords::FromText(utf8.view());
}

// The words of a file's bytes, read as UTF-8 by the library, whose error names the line and byte of
// invalid UTF-8 in a word.
hanscribe::UserWords userWordsFromUtf8(const py::bytes& data) {
  const std::string_view view = data;
  const MaybeReleasedGil gil(view.size() >= kReleaseGilBytes);
  return hanscribe::UserWords::FromText(view);
}

void addUserWord(hanscribe::UserWords& words, py::handle word, py::handle readings) {
  Utf8Text word8(word);
  Utf8Text readings8(readings);
  words.Add(word8.view(), readings8.view());
}

// Below this many entries a search keeps the GIL, as a short conversion does.
constexpr std::size_t kReleaseGilEntries = 4096;

std::unique_ptr<hanscribe::MatchIndex> newMatchIndex(py::handle entries) {
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  for (py::handle entry : entries) {
    if (!PyUnicode_Check(entry.ptr())) {
      throw py::type_error(std::string("the entries must be str, not ") + Py_TYPE(entry.ptr())->tp_name);
    }
    texts.emplace_back(Utf8Text(entry).view());
    bytes += texts.back().size();
  }
  const MaybeReleasedGil gil(bytes >= kReleaseGilBytes);
  return std::make_unique<hanscribe::MatchIndex>(std::span<const std::string>(texts));
}

py::list findInIndex(const hanscribe::MatchIndex& index, py::handle query, bool initials, bool continuous) {
  Utf8Text query8(query);
  std::vector<std::size_t> found;
  {
    const MaybeReleasedGil gil(index.size() >= kReleaseGilEntries);
    found = index.Find(query8.view(), hanscribe::MatchOptions{initials, continuous});
  }
  return positionsOf(found);
}

// The dictionary's value for key, or None when it has none (a key that is not an int included).
py::object dictionaryLookup(py::handle key) {
  if (!PyLong_Check(key.ptr())) return py::none();
  int overflow = 0;
  const long long k = PyLong_AsLongLongAndOverflow(key.ptr(), &overflow);
  if (overflow != 0) return py::none();
  const auto entry = hanscribe::PinyinDict.find(k);
  if (entry == hanscribe::PinyinDict.end()) return py::none();
  return strOfUtf8(entry->value);
}

// The dictionary's keys, in ascending order.
struct DictionaryKeys {
  hanscribe::PinyinDictTable::iterator at = hanscribe::PinyinDict.begin();
};

}  // namespace

PYBIND11_MODULE(_hanscribe, m) {
  m.doc() = "The hanscribe C++ library; use the package hanscribe, which checks the options.";
  m.attr("VERSION") = HANSCRIBE_VERSION;
  m.attr("UNIHAN_VERSION") = std::string(hanscribe::PinyinDictTable::unihanVersion());
  py::class_<hanscribe::UserWords>(m, "UserWords")
      .def(py::init<>())
      .def_static("from_text", &userWordsFromText, py::arg("text"))
      .def_static("from_utf8", &userWordsFromUtf8, py::arg("data"))
      .def("add", &addUserWord, py::arg("word"), py::arg("readings"))
      .def("__len__", &hanscribe::UserWords::size);
  py::class_<hanscribe::MatchIndex>(m, "MatchIndex")
      .def(py::init(&newMatchIndex), py::arg("entries"))
      .def("find", &findInIndex, py::arg("query"), py::arg("initials"), py::arg("continuous"))
      .def("__len__", &hanscribe::MatchIndex::size);
  m.def("pinyin", &pinyin, py::arg("text"), py::arg("style"), py::arg("heteronym"), py::arg("context"),
        py::arg("tone_sandhi"), py::arg("fallback"), py::arg("words"), py::arg("common_readings"));
  m.def("name_pinyin", &namePinyin, py::arg("name"), py::arg("style"), py::arg("heteronym"));
  m.def("romanize", &romanize, py::arg("text"), py::arg("tones"), py::arg("capitalize"), py::arg("tone_sandhi"),
        py::arg("words"));
  m.def("ruby", &ruby, py::arg("text"), py::arg("tones"), py::arg("tone_sandhi"), py::arg("words"));
  m.def("convert_tones", &convertTones, py::arg("pinyin"), py::arg("tones"));
  m.def("sort_key", &sortKey, py::arg("text"), py::arg("names"), py::arg("words"));
  m.def("segment", &segment, py::arg("text"), py::arg("tone_sandhi"), py::arg("words"));
  m.def("line_part_end", &linePartEnd, py::arg("line"), py::arg("conversion"), py::arg("searched"));
  m.def("line_part_gap", &linePartGap, py::arg("part"), py::arg("conversion"));
  m.def("match", &match, py::arg("text"), py::arg("query"), py::arg("initials"), py::arg("continuous"));
  m.def("match_all", &matchAll, py::arg("text"), py::arg("query"), py::arg("initials"), py::arg("continuous"));
  m.def("dictionary_lookup", &dictionaryLookup, py::arg("key"));
  m.def("dictionary_size", [] { return hanscribe::PinyinDict.size(); });
  py::class_<DictionaryKeys>(m, "DictionaryKeys")
      .def(py::init<>())
      .def("__iter__", [](DictionaryKeys& keys) -> DictionaryKeys& { return keys; })
      .def("__next__", [](DictionaryKeys& keys) {
        if (keys.at == hanscribe::PinyinDict.end()) throw py::stop_iteration();
        return (*keys.at++).key;
      });
}
