# UNO bindings of the office host: the C++ headers of the office's types are
# generated at build time by the SDK's cppumaker, for only the types the host
# uses (all of them take 26 MB), and the core links the UNO runtime.

set(SLIDEWRIGHT_OFFICE_DIR "/usr/lib/libreoffice" CACHE PATH "LibreOffice installation (holds program/)")
set(SLIDEWRIGHT_OFFICE_SDK "${SLIDEWRIGHT_OFFICE_DIR}/sdk" CACHE PATH "LibreOffice SDK")

find_program(SLIDEWRIGHT_CPPUMAKER cppumaker
  HINTS "${SLIDEWRIGHT_OFFICE_SDK}/bin" NO_DEFAULT_PATH)
find_path(SLIDEWRIGHT_UNO_INCLUDE cppu/unotype.hxx
  HINTS "${SLIDEWRIGHT_OFFICE_SDK}/include" /usr/include/libreoffice)
set(_sw_uno_libdir "${SLIDEWRIGHT_OFFICE_SDK}/lib")
set(_sw_rdbs
  "${SLIDEWRIGHT_OFFICE_DIR}/program/types.rdb"
  "${SLIDEWRIGHT_OFFICE_DIR}/program/types/offapi.rdb")

foreach(_need SLIDEWRIGHT_CPPUMAKER SLIDEWRIGHT_UNO_INCLUDE)
  if(NOT ${_need})
    message(FATAL_ERROR "The LibreOffice SDK is missing (${_need}); install libreoffice-dev")
  endif()
endforeach()
foreach(_rdb ${_sw_rdbs})
  if(NOT EXISTS "${_rdb}")
    message(FATAL_ERROR "Office type library ${_rdb} is missing; install LibreOffice")
  endif()
endforeach()

# Only these types (and what they depend on) get headers.
set(_sw_uno_types
  com.sun.star.uno.XComponentContext
  com.sun.star.uno.RuntimeException
  com.sun.star.uno.DeploymentException
  com.sun.star.uno.XWeak
  com.sun.star.uno.XAggregation
  com.sun.star.lang.XTypeProvider
  com.sun.star.lang.XMultiComponentFactory
  com.sun.star.lang.XMultiServiceFactory
  com.sun.star.lang.XComponent
  com.sun.star.lang.XServiceInfo
  com.sun.star.lang.DisposedException
  com.sun.star.lang.IllegalArgumentException
  com.sun.star.bridge.UnoUrlResolver
  com.sun.star.connection.NoConnectException
  com.sun.star.beans.PropertyValue
  com.sun.star.beans.NamedValue
  com.sun.star.beans.XPropertySet
  com.sun.star.container.XNameAccess
  com.sun.star.container.XIndexAccess
  com.sun.star.configuration.theDefaultProvider
  com.sun.star.frame.Desktop
  com.sun.star.frame.XDesktop2
  com.sun.star.frame.XComponentLoader
  com.sun.star.frame.XStorable
  com.sun.star.util.XCloseable
  com.sun.star.util.CloseVetoException
  com.sun.star.document.XDocumentPropertiesSupplier
  com.sun.star.document.XDocumentProperties
  com.sun.star.document.MacroExecMode
  com.sun.star.document.UpdateDocMode
  com.sun.star.io.IOException
  com.sun.star.io.XInputStream
  com.sun.star.task.XInteractionHandler
  com.sun.star.task.XInteractionRequest
  com.sun.star.task.XInteractionAbort
  com.sun.star.task.XInteractionApprove
  com.sun.star.task.XInteractionDisapprove
  com.sun.star.task.XInteractionRetry
  com.sun.star.task.PasswordRequest
  com.sun.star.task.DocumentPasswordRequest
  com.sun.star.task.DocumentPasswordRequest2
  com.sun.star.task.DocumentMSPasswordRequest
  com.sun.star.task.DocumentMSPasswordRequest2
  com.sun.star.task.PasswordRequestMode
  com.sun.star.sheet.XSpreadsheetDocument
  com.sun.star.sheet.XSpreadsheets
  com.sun.star.sheet.XSpreadsheet
  com.sun.star.ucb.SimpleFileAccess
  com.sun.star.embed.OLESimpleStorage
  com.sun.star.awt.XFontMappingUse
  com.sun.star.awt.XFontMappingUseItem
  com.sun.star.awt.Size
  com.sun.star.frame.XModel
  com.sun.star.container.XNameContainer
  com.sun.star.script.XLibraryContainer
  com.sun.star.script.vba.XVBACompatibility
  com.sun.star.document.XEmbeddedScripts
  com.sun.star.script.provider.XScriptProviderSupplier
  com.sun.star.script.provider.XScriptProvider
  com.sun.star.script.provider.XScript
  com.sun.star.script.provider.ScriptFrameworkErrorException
  com.sun.star.script.provider.ScriptErrorRaisedException
  com.sun.star.script.provider.ScriptExceptionRaisedException
  com.sun.star.lang.WrappedTargetException
  com.sun.star.reflection.InvocationTargetException
  com.sun.star.document.XExporter
  com.sun.star.document.XFilter
  com.sun.star.drawing.GraphicExportFilter
  com.sun.star.drawing.XDrawPagesSupplier
  com.sun.star.drawing.XDrawPages
  com.sun.star.drawing.XDrawPage
  com.sun.star.text.XTextDocument
  com.sun.star.text.XText
  com.sun.star.text.XTextContent
  com.sun.star.text.XParagraphCursor
  com.sun.star.text.TextContentAnchorType
  com.sun.star.text.ControlCharacter
  com.sun.star.text.WrapTextMode
  com.sun.star.text.RelOrientation
  com.sun.star.text.HoriOrientation
  com.sun.star.text.VertOrientation
  com.sun.star.style.XStyleFamiliesSupplier
  com.sun.star.style.BreakType
  com.sun.star.graphic.GraphicProvider
  com.sun.star.graphic.XGraphic
  com.sun.star.lang.Locale
)

set(_sw_uno_out "${CMAKE_BINARY_DIR}/uno-include")
set(_sw_uno_stamp "${_sw_uno_out}/types.stamp")
set(_sw_uno_targs)
foreach(_t ${_sw_uno_types})
  list(APPEND _sw_uno_targs "-T${_t}")
endforeach()
add_custom_command(
  OUTPUT "${_sw_uno_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${_sw_uno_out}"
  COMMAND "${SLIDEWRIGHT_CPPUMAKER}" -Gc "-O${_sw_uno_out}" ${_sw_uno_targs} ${_sw_rdbs}
  COMMAND "${CMAKE_COMMAND}" -E touch "${_sw_uno_stamp}"
  DEPENDS ${_sw_rdbs} "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Generating the UNO headers of the office host"
  VERBATIM)
add_custom_target(slidewright_uno_headers DEPENDS "${_sw_uno_stamp}")
add_dependencies(sw_engine slidewright_uno_headers)

target_include_directories(sw_engine SYSTEM PUBLIC "${_sw_uno_out}" "${SLIDEWRIGHT_UNO_INCLUDE}")
target_compile_definitions(sw_engine PUBLIC
  LINUX UNX CPPU_ENV=gcc3)
target_link_libraries(sw_engine PUBLIC
  "${_sw_uno_libdir}/libuno_cppuhelpergcc3.so"
  "${_sw_uno_libdir}/libuno_cppu.so"
  "${_sw_uno_libdir}/libuno_sal.so")
# The runtime's own dependencies live only in the office's program folder.
target_link_options(sw_engine INTERFACE
  "LINKER:-rpath-link,${SLIDEWRIGHT_OFFICE_DIR}/program"
  "LINKER:-rpath,${SLIDEWRIGHT_OFFICE_DIR}/program")
