#!/bin/bash
# The schema accepts a small valid document and each of a table of edited
# copies that stay within what a document can hold, and rejects each of a
# table of damaged, still well-formed copies of it. Each range has its pair:
# the largest value accepted, the next one rejected.
#   schema_rejects.sh SCHEMA WORKDIR
set -uo pipefail
schema=$1 workdir=$2
mkdir -p "$workdir"

valid() {
  cat <<'XML'
<lircremotes creation-date="Sun Mar  2 10:00:00 2025" creator="A. User" lircversion="0.9.0" tavrel_version="0.1.2" configfile="x.conf" vespin_version="2.43">
  <remote name="R">
    <lircdata type="SPACE_ENC" bits="16" flags="16400" eps="30" aeps="100" pthree="0" sthree="0" ptwo="0" stwo="0" pone="560" sone="1690" pzero="560" szero="560" plead="0" ptrail="560" pfoot="0" sfoot="0" prepeat="9000" srepeat="2250" pre_data_bits="16" pre_data="8415" post_data_bits="0" post_data="0" pre_p="0" pre_s="0" post_p="0" post_s="0" gap="108000" gap2="0" repeat_gap="0" toggle_bit="0" toggle_bit_mask="0" min_repeat="0" min_code_repeat="0" freq="38000" duty_cycle="50" toggle_mask="0" rc6_mask="0" baud="0" bits_in_byte="0" parity="0" stop_bits="0" ignore_mask="0"/>
    <code name="KEY_POWER" codeno="0x00000000000010EF">
      <decoding protocol="NEC" device="4" subdevice="-1" obc="8" hex0="239" hex1="-1" hex2="-1" hex3="-1" misc="no repeat" error=""/>
      <ccf>0000 006d 0002 0000 0156 00ab 0015 128e0</ccf>
    </code>
    <failedcode name="KEY_X" codeno="0x0000000000000012" length="0"/>
  </remote>
</lircremotes>
XML
}

# Each row: what is edited | sed expression that edits the valid document.
accepts=(
  'device at its largest|s/device="4"/device="32767"/'
  'device absent|s/device="4"/device="-1"/'
  'OBC at its largest|s/obc="8"/obc="4095"/'
  'hex at its largest|s/hex0="239"/hex0="510"/'
  'sub-device of 32 bits|s/subdevice="-1"/subdevice="-2147483648"/'
  'negative LIRC parameter|s/pre_data="8415"/pre_data="-1"/'
  'Pronto zero time|s/ 0015 128e0/ 0015 0000/'
  'Pronto frequency word 0000|s/006d 0002/0000 0002/'
  'Pronto five-digit frequency word|s/006d 0002/1006d 0002/'
)

# Each row: what is wrong | sed expression that damages the valid document.
damages=(
  'device below -1|s/device="4"/device="-2"/'
  'device past 15 bits|s/device="4"/device="32768"/'
  'device 99999|s/device="4"/device="99999"/'
  'OBC past 12 bits|s/obc="8"/obc="4096"/'
  'OBC below -1|s/obc="8"/obc="-2"/'
  'hex past 510|s/hex0="239"/hex0="511"/'
  'hex 4096|s/hex3="-1"/hex3="4096"/'
  'hex below -1|s/hex1="-1"/hex1="-2"/'
  'Pronto pair count 0000|s/006d 0002 0000/006d 0000 0000/'
  'Pronto five-digit word with a leading zero|s/128e0/0128e0/'
  'Pronto five-digit frequency word with a leading zero|s/006d 0002/0006d 0002/'

  'codeno in lowercase|s/0x00000000000010EF/0x00000000000010ef/'
  'codeno with 8 digits|s/0x00000000000010EF/0x000010EF/'
  'Pronto word in uppercase|s/ 00ab / 00AB /'
  'Pronto word of three digits|s/ 00ab / 0ab /'
  'Pronto repeat sequence|s/0156 00ab 0015 128e0/0156 00ab 0015 128e0 0001/;s/006d 0002 0000/006d 0002 0001/'
  'Pronto code without times|s/ 0156 00ab 0015 128e0//'
  'Pronto odd number of times|s/ 0015 128e0/ 0015/'
  'decoding after ccf|/<decoding/{h;d};/<\/ccf>/G'
  'eleven decodings|/<decoding/{p;p;p;p;p;p;p;p;p;p}'
  'lircdata missing|/<lircdata/d'
  'unknown LIRC type|s/type="SPACE_ENC"/type="FOO"/'
  'attribute missing|s/ misc="no repeat"//'
  'device not a number|s/device="4"/device="x"/'
  'empty protocol name|s/protocol="NEC"/protocol=""/'
  'unknown element|s|</remote>|<extra/></remote>|'
  'unknown attribute|s/<failedcode /<failedcode size="1" /'
  'failedcode with content|s|length="0"/>|length="0">x</failedcode>|'
  'ccf missing|/<ccf>/d'
  'wrong root|s/lircremotes/remotes/g'
)

status=0
valid > "$workdir/valid.xml"
if ! xmllint --noout --schema "$schema" "$workdir/valid.xml"; then
  echo "FAIL: the valid document is rejected"
  status=1
fi
for row in "${accepts[@]}"; do
  what=${row%%|*} expr=${row#*|}
  valid | sed -e "$expr" > "$workdir/edited.xml"
  if cmp -s "$workdir/valid.xml" "$workdir/edited.xml"; then
    echo "FAIL: '$what' did not change the document"
    status=1
  elif ! xmllint --noout --schema "$schema" "$workdir/edited.xml"; then
    echo "FAIL: rejected a document with $what"
    status=1
  else
    echo "accepted: $what"
  fi
done
for row in "${damages[@]}"; do
  what=${row%%|*} expr=${row#*|}
  valid | sed -e "$expr" > "$workdir/damaged.xml"
  if cmp -s "$workdir/valid.xml" "$workdir/damaged.xml"; then
    echo "FAIL: '$what' did not change the document"
    status=1
  elif ! xmllint --noout "$workdir/damaged.xml"; then
    echo "FAIL: the document with $what is not well-formed XML"
    status=1
  elif xmllint --noout --schema "$schema" "$workdir/damaged.xml" 2>/dev/null; then
    echo "FAIL: accepted a document with $what"
    status=1
  else
    echo "rejected: $what"
  fi
done
exit $status
