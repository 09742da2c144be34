# The settings window, start-up and the about window, with their widgets and pictures.
target_sources(cachesim_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ArrowButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrowButton.h
  ${CMAKE_CURRENT_LIST_DIR}/CentreOnScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CentreOnScreen.h
  ${CMAKE_CURRENT_LIST_DIR}/FixedLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FixedLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/LinkLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinkLabel.h
  ${CMAKE_CURRENT_LIST_DIR}/LogoPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogoPicture.h
  ${CMAKE_CURRENT_LIST_DIR}/Main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main.h
  ${CMAKE_CURRENT_LIST_DIR}/RadioTabStop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioTabStop.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsResources.h
  ${CMAKE_CURRENT_LIST_DIR}/SpinEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpinEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/SvgPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SvgPicture.h
  ${CMAKE_CURRENT_LIST_DIR}/Vizitka.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vizitka.h
  ${CMAKE_CURRENT_LIST_DIR}/../resources/settings.qrc
)
