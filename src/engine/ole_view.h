#pragma once
// The OLE object: an embedded document (a PDF) on a report page, kept in a
// document container. It is the one add-in object kind, stored with its class name.

#include <memory>
#include <string>

#include "document/document_container.h"
#include "engine/picture_view.h"

namespace bevaro {

class Container;

class TbvOLEView : public TbvCustomPictureView {
 public:
  /// An empty OLE object, stretched, with Kind 10 already set so that a
  /// program-made object is stored as an add-in like a loaded one.
  explicit TbvOLEView(TbvReport* report);
  ~TbvOLEView() override;
  std::string ClassName() const override { return "TbvOLEView"; }

  void Assign(const TbvView& source) override;
  void Draw(bevaro::Canvas& canvas) override;
  void LoadFromStream(Stream& s) override;
  void SaveToStream(Stream& s) const override;
  void LoadFromBlobField(const BlobContent& blob) override;
  /// The document's size in pixels at the screen resolution; (0, 0) without one.
  Point NaturalSize() const;

  DocumentContainer OleContainer;

  /// The hidden holder every OLE object's container hangs from: exists exactly
  /// while an OLE object does.
  static Container* HostForm();
  static int LiveCount();
};

/// Copies the document of source into dest, or empties dest when source holds none.
void CopyOle(DocumentContainer& dest, const DocumentContainer& source);

struct AddInEntry;
/// The OLE object's entry, the first of the add-in registry.
AddInEntry oleAddInEntry();

}  // namespace bevaro
