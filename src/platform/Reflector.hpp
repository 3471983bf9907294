#pragma once
#include "platform/Assets.hpp"
#include "platform/Binding.hpp"
#include "platform/Math.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/TemplateRef.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace reef {

class Reflector;

/// A list of plain records (each with its own reflect) held in a field.
class RecordListBase {
public:
    virtual ~RecordListBase() = default;
    virtual std::size_t recordCount() const = 0;
    virtual void resizeRecords(std::size_t n) = 0;
    virtual void reflectRecord(std::size_t i, Reflector& r) = 0;
};

/// A vector of records of type T, where T has `void reflect(Reflector&)`.
template <class T> class RecordList : public std::vector<T>, public RecordListBase {
public:
    using std::vector<T>::vector;
    std::size_t recordCount() const override { return this->size(); }
    void resizeRecords(std::size_t n) override { this->resize(n); }
    void reflectRecord(std::size_t i, Reflector& r) override { (*this)[i].reflect(r); }
};

/// A pointer to one reflected field of any supported kind.
using FieldPtr =
    std::variant<int*, float*, bool*, std::string*, Vec2*, Vec3*, Color*, Color32*, ObjectRef*, TemplateRef*,
                 ClipRef*, SpriteRef*, AudioRef*, std::vector<int>*, std::vector<float>*,
                 std::vector<std::string>*, std::vector<Vec2>*, std::vector<Vec3>*, std::vector<Color>*,
                 std::vector<Color32>*, std::vector<ObjectRef>*, std::vector<TemplateRef>*,
                 std::vector<ClipRef>*, std::vector<SpriteRef>*, std::vector<AudioRef>*,
                 std::vector<Binding>*, RecordListBase*>;

/// Visits the fields of a behaviour or of class-wide state; the loader, the copy and the driver use it.
class Reflector {
public:
    virtual ~Reflector() = default;
    /// Called once for each field, in declaration order.
    virtual void field(std::string_view name, FieldPtr ptr) = 0;

    template <class T> void operator()(std::string_view name, T& value) {
        if constexpr (std::is_base_of_v<RecordListBase, T>)
            field(name, FieldPtr{static_cast<RecordListBase*>(&value)});
        else
            field(name, FieldPtr{&value});
    }
};

} // namespace reef
