#pragma once

#include <span>
#include <string_view>

#include "platform/camera/CameraPose.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/content/NonNegative.h"

namespace engine {

// How the main camera goes from one live rig to the next.
enum class CameraBlendStyle { Cut, EaseInOut };
std::span<const std::string_view> EnumNames(CameraBlendStyle);

// Sits on the main camera's object and, after every LateUpdate, puts that object
// at the live rig's pose and gives its Camera (if any) the rig's lens. When the
// live rig changes the camera either cuts at once or eases in and out from where
// it stood to the new rig's (moving) pose over BlendTime seconds; the frame in
// which the change is seen is the blend's first step. The first rig the brain
// ever follows is a cut. A blend that is running finishes by the style it began
// with; a change of rig during a blend starts a new blend from where the camera
// is. With no live rig the camera stays where it is.
class CameraBrain final : public Component {
 public:
  static void Describe(Fields<CameraBrain>& f);

  CameraBlendStyle DefaultBlend() const { return m_DefaultBlend; }
  // Takes effect for the next change of rig.
  void SetDefaultBlend(CameraBlendStyle style) { m_DefaultBlend = style; }
  // Seconds an ease-in-out blend takes.
  float BlendTime() const { return m_BlendTime; }
  // Negative values count as 0 (a cut).
  void SetBlendTime(float seconds) { m_BlendTime.value = seconds < 0.0f ? 0.0f : seconds; }

  // The rig the camera was last put at or is blending to; nullptr before the first.
  VirtualCamera* LiveRig() const { return m_Live.Get(); }
  bool IsBlending() const { return m_Blending; }

  // Places the camera for this frame; called by the camera system with its live rig.
  void UpdateCamera(VirtualCamera* live, float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraPose CurrentPose() const;
  void Apply(const CameraPose& pose);

  CameraBlendStyle m_DefaultBlend = CameraBlendStyle::EaseInOut;
  NonNegative<float> m_BlendTime{2.0f};

  Ref<VirtualCamera> m_Live;
  bool m_HasFollowed = false;
  bool m_Blending = false;
  CameraPose m_BlendFrom;
  float m_BlendElapsed = 0.0f;
  float m_BlendDuration = 0.0f;
};

}  // namespace engine
