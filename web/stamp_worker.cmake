# Writes the service worker from its template: the files it keeps, and a
# version drawn from their contents.
#   cmake -DFOLDER=... -DFILES=a;b -DTEMPLATE=... -DOUTPUT=... -P stamp_worker.cmake
set(hashes "")
set(file_list "")
foreach(file IN LISTS FILES)
  file(SHA256 ${FOLDER}/${file} hash)
  string(APPEND hashes "${hash} ${file}\n")
  string(APPEND file_list "  \"${file}\",\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
